#!/usr/bin/env bash
# The web pages that `invitation make` writes, in headless Chromium, held at
# the frames the web tests check, against introshot with the same invitation:
#   made_pages_in_browser.sh INVITATION_TOOL INTROSHOT FILE WEB_PAGE_TEST BROWSER WORKDIR
set -uo pipefail
source "$(dirname "$0")/introshot_wrapper.sh"
tool=$1 introshot=$2 invitation=$3 web_page_test=$4 browser=$5 work=$6

rm -rf "$work"
mkdir -p "$work/made"
"$tool" make "$invitation" "$work/made" > "$work/make.log" 2>&1 || { cat "$work/make.log"; exit 1; }
# introshot as the page test calls it, with the same invitation.
write_introshot_wrapper "$work/introshot" "$introshot" "$invitation"
exec python3 "$web_page_test" frames --browser "$browser" --pages "$work/made" \
    --introshot "$work/introshot" --work "$work/frames"
