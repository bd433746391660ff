# Sourced. write_introshot_wrapper PATH INTROSHOT FILE: a script at PATH that
# runs INTROSHOT with FILE's invitation and whatever else it is given, for
# capture scripts that call introshot themselves.
write_introshot_wrapper() {
    local path=$1 introshot=$2 invitation=$3
    printf '#!/bin/sh\nexec %q --invitation %q "$@"\n' "$introshot" "$invitation" > "$path"
    chmod +x "$path"
}
