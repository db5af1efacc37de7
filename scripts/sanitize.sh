#!/usr/bin/env bash
# Every test under AddressSanitizer and UndefinedBehaviorSanitizer; any finding fails the run.
exec "$(dirname "$0")/check.sh" sanitize
