#!/usr/bin/env bash
# Installs what is needed, builds and starts the program. The program keeps
# its data files in the folder it starts in: the folder this command is run
# from.
set -euo pipefail
start_folder=$PWD
cd "$(dirname "$0")/.."
tools/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$(nproc)"
program=$PWD/build/main/phonebook-setup
cd "$start_folder"
exec "$program"
