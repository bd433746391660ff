#!/usr/bin/env bash
# Installs what only the tests and the benchmarks need (Debian 12), beside
# what tools/install-packages.sh installs for the build.
set -euo pipefail
packages=(
  xvfb x11-utils xdotool tmux
  dosbox dosbox-debug libunicorn-dev
  xxd libclang-rt-14-dev
  chromium-headless-shell
  lintian zip unzip man-db groff-base dpkg-dev file
  strace fusefat dosfstools mtools
)
sudo=""
[ "$(id -u)" -eq 0 ] || sudo=sudo
# sudo resets the environment, so the setting goes in through env.
$sudo env DEBIAN_FRONTEND=noninteractive apt-get update -qq
$sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${packages[@]}"
