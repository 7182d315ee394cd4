# A Firebird 3 server of the test run's own, sourced by tools/run_tests.sh.
#
# start_test_server: a private root in a temporary folder (its configuration,
# its security database with the product's login created in it, its lock
# files), the server binary started directly on a free port of 127.0.0.1.
# Exports REZERE_TEST_SERVER=localhost/PORT when the server answers; returns
# non-zero (and exports nothing) when it cannot start.
# stop_test_server: ends that server and removes its folder.
#
# The service that the server package installs (and starts, where the system
# lets packages start services) is left alone: different port, root and locks.

TEST_SERVER_DIR=""
TEST_SERVER_PID=""

_test_server_fail() {
  echo "test server: $*" >&2
  [ -n "$TEST_SERVER_DIR" ] && [ -f "$TEST_SERVER_DIR/server.log" ] && sed 's/^/  server: /' "$TEST_SERVER_DIR/server.log" >&2
  return 1
}

# The product's login, from where the program keeps it.
_test_server_login() {
  local src
  src=$(cat app/*.h app/*.cpp 2>/dev/null)
  TEST_SERVER_USER=$(printf '%s\n' "$src" | sed -n 's/.*USUARIO_PRODUTO *= *"\([^"]*\)".*/\1/p' | head -1)
  TEST_SERVER_PASSWORD=$(printf '%s\n' "$src" | sed -n 's/.*SENHA_PRODUTO *= *"\([^"]*\)".*/\1/p' | head -1)
  [ -n "$TEST_SERVER_USER" ] && [ -n "$TEST_SERVER_PASSWORD" ]
}

_port_in_use() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }

start_test_server() {
  local server=/usr/sbin/firebird isql intl port tries
  [ -x "$server" ] || { _test_server_fail "$server not found (package firebird3.0-server)"; return 1; }
  isql=$(command -v isql-fb) || { _test_server_fail "isql-fb not found (package firebird3.0-utils)"; return 1; }
  intl=$(ls /usr/lib/*/firebird/3.0/intl/libfbintl.so 2>/dev/null | head -1)
  [ -n "$intl" ] || { _test_server_fail "character sets module libfbintl.so not found"; return 1; }
  _test_server_login || { _test_server_fail "the product's login (USUARIO_PRODUTO, SENHA_PRODUTO) not found in app/"; return 1; }

  TEST_SERVER_DIR=$(mktemp -d "${TMPDIR:-/tmp}/rezere-fbserver.XXXXXX")
  local d=$TEST_SERVER_DIR
  mkdir -p "$d/intl" "$d/lock" "$d/tmp"
  # The engine finds the module by its real path under the root: link or copy, no symlink.
  ln "$intl" "$d/intl/libfbintl.so" 2>/dev/null || cp -p "$intl" "$d/intl/libfbintl.so"
  local -a env=(env FIREBIRD="$d" FIREBIRD_LOCK="$d/lock" FIREBIRD_TMP="$d/tmp")

  for tries in 1 2 3 4 5; do
    port=$((20000 + RANDOM % 20000))
    _port_in_use "$port" && continue
    cat > "$d/firebird.conf" <<EOF
# The test run's own server.
ServerMode = Super
RemoteServicePort = $port
RemoteBindAddress = 127.0.0.1
SecurityDatabase = $d/security3.fdb
EOF
    if [ ! -f "$d/security3.fdb" ]; then
      # The embedded engine of this root builds the security database before the server holds it.
      "${env[@]}" "$isql" -q > "$d/security.log" 2>&1 <<EOF || { _test_server_fail "security database: $(cat "$d/security.log")"; return 1; }
SET BAIL ON;
CREATE DATABASE '$d/security3.fdb' USER 'SYSDBA';
CREATE USER $TEST_SERVER_USER PASSWORD '$TEST_SERVER_PASSWORD' USING PLUGIN Srp;
COMMIT;
GRANT CREATE DATABASE TO USER $TEST_SERVER_USER;
COMMIT;
EOF
    fi
    "${env[@]}" "$server" > "$d/server.log" 2>&1 < /dev/null &
    TEST_SERVER_PID=$!
    local i
    for i in $(seq 1 50); do
      _port_in_use "$port" && break
      kill -0 "$TEST_SERVER_PID" 2>/dev/null || break
      sleep 0.1
    done
    if kill -0 "$TEST_SERVER_PID" 2>/dev/null && _port_in_use "$port"; then
      # The product's login creates and drops a database through the server, as the tests will.
      if "$isql" -q > "$d/probe.log" 2>&1 <<EOF
SET BAIL ON;
CREATE DATABASE 'localhost/$port:$d/probe.fdb' USER '$TEST_SERVER_USER' PASSWORD '$TEST_SERVER_PASSWORD';
DROP DATABASE;
EOF
      then
        export REZERE_TEST_SERVER="localhost/$port"
        echo "test server: Firebird on $REZERE_TEST_SERVER (root $d)"
        return 0
      fi
      _test_server_fail "login through the server failed: $(cat "$d/probe.log")"
      stop_test_server
      return 1
    fi
    # Most likely the port was taken meanwhile: another one.
    kill "$TEST_SERVER_PID" 2>/dev/null || true
    wait "$TEST_SERVER_PID" 2>/dev/null || true
    TEST_SERVER_PID=""
  done
  _test_server_fail "the server did not start"
  stop_test_server
  return 1
}

stop_test_server() {
  if [ -n "$TEST_SERVER_PID" ]; then
    kill "$TEST_SERVER_PID" 2>/dev/null || true
    local i
    for i in $(seq 1 50); do
      kill -0 "$TEST_SERVER_PID" 2>/dev/null || break
      sleep 0.1
    done
    kill -9 "$TEST_SERVER_PID" 2>/dev/null || true
    wait "$TEST_SERVER_PID" 2>/dev/null || true
    TEST_SERVER_PID=""
  fi
  if [ -n "$TEST_SERVER_DIR" ]; then rm -rf "$TEST_SERVER_DIR"; fi
  TEST_SERVER_DIR=""
  unset REZERE_TEST_SERVER
  return 0
}
