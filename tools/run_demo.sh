#!/usr/bin/env bash
# Installs the packages, builds, creates the demo municipality in ./demo and
# starts the program on it. Extra arguments go to the demo generator
# (for example --journal-rows 1000000).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
bash tools/build.sh
DEMO=${DEMO_DIR:-$PWD/demo}
./build/tools/gera_demo --dir "$DEMO" "$@"
# The program reads ZORV.INI and REZERE.INI from its own folder, as installed.
cp build/app/rezere "$DEMO/rezere"
exec "$DEMO/rezere" ZORV "${USER:-DEMO}"
