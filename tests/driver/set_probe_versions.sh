#!/bin/sh
# Gives each version probe its Windows version through a per-program setting of the build prefix.
# Run by ctest inside the prefix the test run uses (WINEPREFIX from scripts/wine-env).
for pair in "$@"; do
  program=${pair%%=*}
  version=${pair#*=}
  wine reg add "HKCU\\Software\\Wine\\AppDefaults\\$program" /v Version /d "$version" /f \
    </dev/null >/dev/null 2>&1 || exit 1
done
exit 0
