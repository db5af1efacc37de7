/*
 * Compares names first, so equal names suffice even when the earlier file's identity is not known.
 */
#include "session/SameList.h"

bool IsSameList(const ListFile &before, const ListFile &now, const FileIdentity &beforeNameNow)
{
    if (now.name == before.name)
        return true;
    if (!before.identity.known || before.identity != now.identity)
        return false;
    return before.identity.tellsReuse() || beforeNameNow == before.identity;
}
