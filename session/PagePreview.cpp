/*
 * Decodes a rendered page's bytes by the encoding it carries.
 */
#include "session/PagePreview.h"

#include "text/SjisText.h"

QString PageText(const RenderedPage &page)
{
    return FromListBytes(page.bytes, page.encoding);
}
