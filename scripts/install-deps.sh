#!/usr/bin/env bash
# Installs the Debian packages Kestrov needs to build, test and run. Safe to run again:
# it only calls apt-get when something is missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config mold
  libgtest-dev libgmock-dev libbenchmark-dev
  libpugixml-dev libsqlite3-dev libcli11-dev libsystemd-dev
  libcpp-httplib-dev libsodium-dev libpq-dev
)
for option in "$@"; do
  case "$option" in
    --with-window) packages+=(libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libsdl2-mixer-dev fonts-dejavu-core) ;;
    --with-test-tools) packages+=(chrony xvfb xauth slurm-wlm munge postgresql-15 chromium chromium-driver dbus-daemon) ;;
    --with-fuzz) packages+=(clang-16 libclang-rt-16-dev) ;;
    *) echo "install-deps.sh: unknown option $option" >&2; exit 2 ;;
  esac
done

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
  "${sudo_cmd[@]}" apt-get update
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi
