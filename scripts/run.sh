#!/usr/bin/env bash
# Installs what is needed, builds, and runs Ombrel. Command words after it run the notch command:
#   scripts/run.sh                      the app
#   scripts/run.sh todo add "Call the bank"
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/scripts/install-deps.sh" >&2
"$here/scripts/build.sh" --target ombrel >&2
exec "$here/build/ombrel" "$@"
