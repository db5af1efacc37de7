#pragma once

// Gives the open file `to` exactly the extended attributes of the open file
// `from`: the access control list (held as one of them), user attributes and
// any others the caller may see. Attributes `to` was made with that `from`
// lacks, such as an ACL taken from the folder's default, are removed, so that
// `to` grants no one more than `from`. False when any cannot be carried or
// removed. POSIX only; on systems without extended attributes, true.
bool CarryExtendedAttributes(int from, int to);
