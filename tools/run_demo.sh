#!/usr/bin/env bash
# Installs the packages, builds the program and the demo generator (not the
# tests or the benchmarks), creates the demo municipality in ./demo and
# starts the program on it. Extra arguments go to the demo generator
# (for example --journal-rows 1000000).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
echo "Building the program and the demo generator (the first build takes a few minutes)..."
bash tools/build.sh --target rezere gera_demo
DEMO=${DEMO_DIR:-$PWD/demo}
./build/tools/gera_demo --dir "$DEMO" "$@"
# The program reads ZORV.INI and REZERE.INI from its own folder, as installed.
cp build/app/rezere "$DEMO/rezere"
echo "Starting $DEMO/rezere (copied beside ZORV.INI and REZERE.INI)."
exec "$DEMO/rezere" ZORV "${USER:-DEMO}"
