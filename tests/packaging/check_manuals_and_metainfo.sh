#!/bin/sh
# Every manual page renders without a warning from groff at narrow, usual and
# wide terminals, and the software-centre entry validates.
# Usage: check_manuals_and_metainfo.sh SOURCE_DIR
set -u
source_dir=$1
status=0
for page in "$source_dir"/packaging/man/*.1 "$source_dir"/packaging/man/ja/*.1; do
    for width in 60 80 120; do
        warnings=$(LANG=C.UTF-8 MANWIDTH=$width man --warnings -l "$page" 2>&1 >/dev/null)
        if [ -n "$warnings" ]; then
            echo "$page at $width columns:"
            echo "$warnings"
            status=1
        fi
    done
done
for metainfo in "$source_dir"/packaging/*.metainfo.xml; do
    appstreamcli validate --no-net "$metainfo" || status=1
done
exit $status
