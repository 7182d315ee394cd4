#!/usr/bin/env bash
# Installs the packages, builds everything and runs every test: the database
# layer and the data module twice, the second time through a Firebird server
# of the run's own (tools/test_server.sh), stopped at the end whatever happens.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
BUILD_DIR=${BUILD_DIR:-build} bash tools/build.sh
# The core libraries, tools and benchmarks build without Qt Widgets: the
# screens stay apart from the work they start.
cmake -S . -B "${BUILD_DIR:-build}-cores" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DREZERE_BUILD_GUI=OFF -DREZERE_BUILD_TESTS=OFF >/dev/null
cmake --build "${BUILD_DIR:-build}-cores"
export QT_QPA_PLATFORM=offscreen

source tools/test_server.sh
trap stop_test_server EXIT
trap 'exit 130' INT TERM
# Without a server the server run's tests fail under CI=true and are skipped otherwise.
start_test_server || echo "test server: not started; the server run's tests cannot pass" >&2

ctest --test-dir "${BUILD_DIR:-build}" --output-on-failure -j "$(nproc)"
