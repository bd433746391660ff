#!/usr/bin/env bash
# The README's first command on a machine with some of the tests' packages
# missing: configuring with BUILD_TESTING unset builds the programs, says in
# one line what is missing, and scrloop runs; -DBUILD_TESTING=ON still
# insists. Each package is hidden from the configure here, since this
# machine has them all.
# Usage: without_test_packages.sh SOURCE_DIR
set -euo pipefail
source_dir=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }

# pkg-config's search path without Unicorn's file.
mkdir "$work/pkgconfig"
IFS=: read -ra pc_dirs <<<"$(pkg-config --variable pc_path pkg-config)"
for dir in "${pc_dirs[@]}"; do
    for pc in "$dir"/*.pc; do
        [ -e "$pc" ] && [ "${pc##*/}" != unicorn.pc ] && ln -sf "$pc" "$work/pkgconfig/"
    done
done

# name | what the status line names | how it is hidden (env and cmake words)
cases=(
    "unicorn|Unicorn (libunicorn-dev)|PKG_CONFIG_LIBDIR=$work/pkgconfig"
    "pkg-config|pkg-config|-DPKG_CONFIG_EXECUTABLE=$work/no-pkg-config"
    "xdamage|the X damage extension's headers (libxdamage-dev)|-DCMAKE_MODULE_PATH=$here/hidden_xdamage"
    "gtest|GoogleTest (libgtest-dev)|-DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON"
)
# The DOS programs and pages have nothing to do with the tests' packages.
common=(-DDOS_PROGRAMS=OFF -DWEB_PAGES=OFF)

configure() {  # configure BUILD_DIR HIDING [cmake options...]
    local build=$1 hiding=$2
    shift 2
    local env_words=() cmake_words=()
    if [[ $hiding == -D* ]]; then cmake_words=("$hiding"); else env_words=("$hiding"); fi
    env "${env_words[@]}" cmake -S "$source_dir" -B "$build" "${common[@]}" "${cmake_words[@]}" "$@"
}

for case in "${cases[@]}"; do
    IFS='|' read -r name named hiding <<<"$case"
    build=$work/build-$name
    if ! configure "$build" "$hiding" >"$work/$name.log" 2>&1; then
        fail "$name hidden: the configure failed:"; tail -n 5 "$work/$name.log"; continue
    fi
    lines=$(grep -c 'without the tests' "$work/$name.log" || true)
    [ "$lines" = 1 ] || fail "$name hidden: $lines lines say the tests are left out"
    grep -qF "missing $named (bash tools/install-test-packages.sh" "$work/$name.log" ||
        fail "$name hidden: no line names $named and the command that installs it"
    grep -qx 'BUILD_TESTING:BOOL=OFF' "$build/CMakeCache.txt" ||
        fail "$name hidden: the tests are still built"
    # Insisting fails, in a build folder of its own.
    if configure "$work/insist-$name" "$hiding" -DBUILD_TESTING=ON >"$work/insist-$name.log" 2>&1; then
        fail "$name hidden: -DBUILD_TESTING=ON configured without it"
    fi
done

# The programs build and run where Unicorn is missing.
build=$work/build-unicorn
if cmake --build "$build" -j"$(nproc)" --target scrloop >"$work/build.log" 2>&1; then
    source "$here/terminal_run.sh"
    run_in_terminal scrloop "$build/bin/scrloop" || failed=1
else
    fail "scrloop did not build without Unicorn:"; tail -n 20 "$work/build.log"
fi

# Once everything is there, the same folder's next configure brings the tests in.
cmake "$build" >"$work/again.log" 2>&1 || fail "the configure with every package failed"
grep -qx 'BUILD_TESTING:BOOL=ON' "$build/CMakeCache.txt" ||
    fail "the tests stay out once every package is found"

[ "$failed" -eq 0 ] && echo "without each test package the programs build, and the line says what is missing"
exit "$failed"
