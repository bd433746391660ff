#!/usr/bin/env bash
# Installs what only the tests and the benchmarks need (Debian 12), beside
# what tools/install-packages.sh installs for the build: GoogleTest, the X
# damage extension and Unicorn (DOS runner) to build them, and the programs
# they drive (the web pages in Chromium and in Firefox ESR).
set -euo pipefail
packages=(
  libgtest-dev libxdamage-dev libunicorn-dev pkg-config
  xvfb x11-utils xdotool tmux
  dosbox dosbox-debug
  xxd libclang-rt-14-dev nasm
  chromium-headless-shell firefox-esr ffmpeg
  lintian devscripts unzip man-db groff-base dpkg-dev file git time
  strace fusefat dosfstools acl
)
sudo=""
[ "$(id -u)" -eq 0 ] || sudo=sudo
# sudo resets the environment, so the setting goes in through env.
$sudo env DEBIAN_FRONTEND=noninteractive apt-get update -qq
$sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${packages[@]}"
