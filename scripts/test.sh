#!/usr/bin/env bash
# Builds the program and runs every test; exits non-zero on any failure.
exec "$(dirname "$0")/check.sh" dev
