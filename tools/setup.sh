#!/usr/bin/env bash
# Installs what the build, the tests and the program need on Debian 12.
set -euo pipefail
# firebird3.0-server: the server binary the tests start an instance of their own
# from; the package itself installs (and, where allowed, starts) a system
# service, which nothing here uses.
pkgs=(qt6-base-dev firebird3.0-server-core firebird3.0-server firebird3.0-utils firebird-dev libfbclient2
      libxml2-dev libxml2-utils libgtest-dev cmake ninja-build g++ qt6-translations-l10n)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ] || [ "${CI:-}" = "true" ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update
  [ ${#missing[@]} -gt 0 ] && DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi
exit 0
