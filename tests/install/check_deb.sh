#!/usr/bin/env bash
# check_deb.sh CPACK LINTIAN SOURCE BUILD PROGRAM... [-- TOOL...] - builds the
# Debian package of BUILD with the cpack program CPACK in a scratch folder and
# checks it without installing it: its contents listing (paths, modes under a
# umask of 077, owners,
# the links; each TOOL a program and its page, without completion), the
# manual pages compressed with gzip -9n from the pages of SOURCE (yieldrow's
# from BUILD), the copyright
# file and the changelog from SOURCE/packaging, the completion scripts, its
# control fields (Depends from dpkg-shlibdeps, an extended description), and
# that the lintian program LINTIAN finds no tag, pedantic and info ones included
# (DEB_ALLOWED_TAGS, blank-separated, names tags to let pass).
set -euo pipefail
cpack=$1 lintian=$2 source=$3 build=$4
shift 4
programs=()
while [ $# -gt 0 ] && [ "$1" != -- ]; do programs+=("$1"); shift; done
[ $# -gt 0 ] && shift
tools=("$@")
set -- "${programs[@]}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Built under umask 077, which no folder or file of the package may inherit.
if ! (umask 077 && "$cpack" --config "$build/CPackConfig.cmake" -G DEB -B "$work") >"$work/cpack.log" 2>&1; then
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
completions=./usr/share/bash-completion/completions
expected=(
  "drwxr-xr-x root/root ./usr/"
  "drwxr-xr-x root/root ./usr/bin/"
  "drwxr-xr-x root/root ./usr/share/"
  "drwxr-xr-x root/root ./usr/share/bash-completion/"
  "drwxr-xr-x root/root $completions/"
  "drwxr-xr-x root/root ./usr/share/doc/"
  "drwxr-xr-x root/root ./usr/share/doc/drawtools/"
  "-rw-r--r-- root/root ./usr/share/doc/drawtools/changelog.gz"
  "-rw-r--r-- root/root ./usr/share/doc/drawtools/copyright"
  "drwxr-xr-x root/root ./usr/share/man/"
  "drwxr-xr-x root/root ./usr/share/man/man1/"
)
pages=()
for program in "$@"; do
  pages+=("$program")
  expected+=("-rwxr-xr-x root/root ./usr/bin/$program"
             "-rw-r--r-- root/root ./usr/share/man/man1/$program.1.gz"
             "-rw-r--r-- root/root $completions/$program")
  if [ "$program" = yieldsift ]; then
    pages+=(yieldrow)
    expected+=("lrwxrwxrwx root/root ./usr/bin/yieldrow -> yieldsift"
               "-rw-r--r-- root/root ./usr/share/man/man1/yieldrow.1.gz"
               "-rw-r--r-- root/root $completions/yieldrow")
  fi
done
for tool in "${tools[@]}"; do
  expected+=("-rwxr-xr-x root/root ./usr/bin/$tool"
             "-rw-r--r-- root/root ./usr/share/man/man1/$tool.1.gz")
done
status=0
if ! diff -u <(printf '%s\n' "${expected[@]}" | sort -k3) \
             <(dpkg-deb -c "$deb" | awk '{ $3 = $4 = $5 = ""; print }' | tr -s ' ' | sort -k3); then
  echo "deb: the contents of $(basename "$deb") differ from the expected ones (-expected +packaged)"
  status=1
fi

# The files themselves: each compressed file as gzip -9n writes it (no name, no
# time stamp: header flags and time all 0) and holding its source's bytes.
tree=$work/tree
dpkg-deb -x "$deb" "$tree"
same_gzip() {  # same_gzip PACKAGED SOURCE
  if [ "$(od -A n -t x1 -j 3 -N 5 "$1" | tr -d ' ')" != 0000000000 ]; then
    echo "deb: ${1#"$tree"} keeps a name or a time stamp (not gzip -n)"
    status=1
  elif ! gzip -dc "$1" | cmp -s - "$2"; then
    echo "deb: ${1#"$tree"} does not hold the bytes of $2"
    status=1
  elif ! gzip -9nc "$2" | cmp -s - "$1"; then
    echo "deb: ${1#"$tree"} is not compressed as gzip -9n compresses it"
    status=1
  fi
}
for page in "${pages[@]}" "${tools[@]}"; do
  # yieldrow's page is the one-line page that sources yieldsift's, made by the
  # build (in the source tree it is a link to yieldsift.1).
  page_source=$source/docs/man/$page.1
  [ "$page" = yieldrow ] && page_source=$build/yieldrow.1
  [ -f "$tree/usr/share/man/man1/$page.1.gz" ] &&
    same_gzip "$tree/usr/share/man/man1/$page.1.gz" "$page_source"
done
doc=$tree/usr/share/doc/drawtools
[ -f "$doc/changelog.gz" ] && same_gzip "$doc/changelog.gz" "$source/packaging/changelog"
cmp -s "$doc/copyright" "$source/packaging/copyright" ||
  { echo "deb: the copyright file is not packaging/copyright"; status=1; }
grep -qxF ' version 3 can be found in "/usr/share/common-licenses/GPL-3".' "$doc/copyright" ||
  { echo "deb: the copyright file does not point at the GPL-3 text in common-licenses"; status=1; }
for program in "${pages[@]}"; do
  script=$program
  [ "$program" = korvel-drawseq ] && script=gsl-drawseq
  [ "$program" = yieldrow ] && script=yieldsift
  cmp -s "$tree/usr/share/bash-completion/completions/$program" "$source/completion/$script" ||
    { echo "deb: the completion of $program is not completion/$script"; status=1; }
done

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = drawtools ] || { echo "deb: Package is '$(field Package)'"; status=1; }
[ "$(field Version)" = "$(sed -n '1s/^drawtools (\([^)]*\)).*/\1/p' "$source/packaging/changelog")" ] ||
  { echo "deb: Version '$(field Version)' is not the changelog's"; status=1; }
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] ||
  { echo "deb: Architecture is '$(field Architecture)'"; status=1; }
[ "$(field Description | sed 1d)" = "$(sed 's/^/ /' "$source/packaging/description")" ] ||
  { echo "deb: the extended description is not packaging/description:"; field Description; status=1; }
depends=$(field Depends)
wanted=(libc6 libstdc++)
[[ " $* " == *" gsl-drawseq "* ]] && wanted+=(libgsl)
[[ " $* " == *"-drawseq "* ]] && wanted+=(libssl)
for library in "${wanted[@]}"; do
  [[ "$depends" == *"$library"* ]] || { echo "deb: Depends lacks $library: '$depends'"; status=1; }
done

# lintian shows the info and pedantic tags only when asked; its tags go to
# standard output, one line each ("I: drawtools: TAG [...]"). Any tag fails but
# those named in DEB_ALLOWED_TAGS: among the info ones are the programs'
# hardening (bind-now, fortified functions) and a .comment section left in them,
# allowed only in a build that turns the hardening off.
if ! "$lintian" -I --pedantic "$deb" >"$work/lintian.log" 2>"$work/lintian.err"; then
  echo "deb: lintian failed:"
  cat "$work/lintian.log" "$work/lintian.err"
  status=1
fi
tags=$(grep '^[EWIPX]: ' "$work/lintian.log" |
       awk -v allowed=" ${DEB_ALLOWED_TAGS:-} " 'index(allowed, " " $3 " ") == 0' || true)
if [ -n "$tags" ]; then
  echo "deb: lintian reports tags:"
  echo "$tags"
  status=1
fi
((status == 0)) && echo "deb: $(basename "$deb") holds $# programs and ${#tools[@]} tools, lintian-clean; Depends: $depends"
exit $status
