#pragma once

#include "core/files/FileIdentity.h"

#include <QString>

// A word list as the session holds it: the name it was loaded by, absolute,
// and the file that name reached then.
struct ListFile {
    QString name;
    FileIdentity identity;
};

// Whether `now` is the list `before` was, so that it keeps the page written
// for it: by the same name (an editor that saves by renaming a new file over
// the old one keeps the name, not the file), or as the same file by another
// name (a link, another spelling of the path). A file number alone proves
// nothing: the number of a deleted list is often given to the next new file.
// So another name counts only where the identities carry the files' birth
// times, or where the earlier name still reaches that file (`beforeNameNow`).
bool IsSameList(const ListFile &before, const ListFile &now, const FileIdentity &beforeNameNow);
