#!/usr/bin/env bash
# check_deb.sh CPACK BUILD PROGRAM... - builds the Debian package of BUILD with
# the cpack program CPACK in a scratch folder and checks it without installing it: its contents listing
# (paths, modes, owners, the yieldrow link) and its control fields, whose
# Depends must have come from dpkg-shlibdeps.
set -euo pipefail
cpack=$1 build=$2
shift 2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

if ! "$cpack" --config "$build/CPackConfig.cmake" -G DEB -B "$work" >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log"
  exit 1
fi
debs=("$work"/*.deb)
if [ ${#debs[@]} -ne 1 ] || [ ! -f "${debs[0]}" ]; then
  echo "deb: expected one package in $work, found: ${debs[*]}"
  exit 1
fi
deb=${debs[0]}

# Mode, owner and path of every member; a link also shows its target.
expected=(
  "drwxr-xr-x root/root ./usr/"
  "drwxr-xr-x root/root ./usr/bin/"
  "drwxr-xr-x root/root ./usr/share/"
  "drwxr-xr-x root/root ./usr/share/man/"
  "drwxr-xr-x root/root ./usr/share/man/man1/"
)
for program in "$@"; do
  expected+=("-rwxr-xr-x root/root ./usr/bin/$program"
             "-rw-r--r-- root/root ./usr/share/man/man1/$program.1")
  if [ "$program" = yieldsift ]; then
    expected+=("lrwxrwxrwx root/root ./usr/bin/yieldrow -> yieldsift"
               "-rw-r--r-- root/root ./usr/share/man/man1/yieldrow.1")
  fi
done
status=0
if ! diff -u <(printf '%s\n' "${expected[@]}" | sort -k3) \
             <(dpkg-deb -c "$deb" | awk '{ $3 = $4 = $5 = ""; print }' | tr -s ' ' | sort -k3); then
  echo "deb: the contents of $(basename "$deb") differ from the expected ones (-expected +packaged)"
  status=1
fi

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = drawtools ] || { echo "deb: Package is '$(field Package)'"; status=1; }
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] ||
  { echo "deb: Architecture is '$(field Architecture)'"; status=1; }
depends=$(field Depends)
wanted=(libc6)
[[ " $* " == *" gsl-drawseq "* ]] && wanted+=(libgsl)
[[ " $* " == *"-drawseq "* ]] && wanted+=(libssl)
for library in "${wanted[@]}"; do
  [[ "$depends" == *"$library"* ]] || { echo "deb: Depends lacks $library: '$depends'"; status=1; }
done
((status == 0)) && echo "deb: $(basename "$deb") holds $# programs; Depends: $depends"
exit $status
