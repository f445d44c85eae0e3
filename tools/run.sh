#!/usr/bin/env bash
# Installs what is needed, builds and starts the program. The program keeps
# its data files in the folder it starts in: the folder this command is run
# from.
#
# The browser editor's server listens on port 80: when not run as root, the
# program is given the capability to bind it (through sudo) whenever the
# build left it without.
set -euo pipefail
start_folder=$PWD
cd "$(dirname "$0")/.."
tools/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$(nproc)"
program=$PWD/build/main/phonebook-setup

capability=cap_net_bind_service
if [ "$(id -u)" -ne 0 ] && ! /sbin/getcap "$program" | grep -q "$capability"; then
  if ! sudo /sbin/setcap "$capability=+ep" "$program"; then
    echo "Could not let $program bind port 80: the browser editor's server will not start" \
         "(see README.md)." >&2
  fi
fi

cd "$start_folder"
exec "$program"
