#!/bin/sh
# Checks what a plug-in module exports and imports: check_module_tables.sh TOOL MODULE [READELF],
# where TOOL is objdump for a DLL and nm (with readelf) for a Linux module; of a Windows program
# (.exe), what it imports.
# A Windows host finds the plug-in by its one export, `main`, and a DLL or a program that needs only
# Windows' own DLLs runs on any machine, without the compiler's or a library's DLLs beside it. A
# Linux host looks for `VSTPluginMain` or, in older hosts, `main`: both name the same function; and
# the Linux module works copied anywhere: no run path, and no library but the C and C++ run-time
# and the X11 client library (xcb) that every Linux desktop has.
set -eu
export LC_ALL=C
tool=$1
module=$2
readelf=${3:-readelf}
status=0
fail() {
  echo "FAIL: $*"
  status=1
}

check_imports() {
  imports=$(printf '%s\n' "$tables" | sed -n 's/^[[:space:]]*DLL Name: //p')
  echo "imports: $(echo $imports)"
  [ -n "$imports" ] || fail "no import table found"
  for name in $imports; do
    case $(printf '%s' "$name" | tr '[:lower:]' '[:upper:]') in
    KERNEL32.DLL | USER32.DLL | GDI32.DLL | MSVCRT.DLL | API-MS-WIN-*) ;;
    *) fail "imports $name, which is not a Windows system DLL" ;;
    esac
  done
}

check_dll() {
  tables=$("$tool" -p "$module")
  exports=$(printf '%s\n' "$tables" | sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' |
    sed -n 's/^[[:space:]]*\[ *[0-9]*\] //p')
  echo "exports: $(echo $exports)"
  [ "$exports" = "main" ] || fail "the only export must be main"
  check_imports
}

check_program() {
  tables=$("$tool" -p "$module")
  check_imports
}

check_linux_module() {
  symbols=$("$tool" -D --defined-only "$module" | awk '{ print $3, $1 }' | sort)
  echo "exports: $(echo "$symbols" | awk '{ print $1 }' | tr '\n' ' ')"
  [ "$(echo "$symbols" | awk '{ print $1 }' | tr '\n' ' ')" = "VSTPluginMain main " ] ||
    fail "the exports must be VSTPluginMain and main"
  [ "$(echo "$symbols" | awk '{ print $2 }' | sort -u | wc -l)" -eq 1 ] ||
    fail "VSTPluginMain and main must be the same function"
  dynamic=$("$readelf" -d "$module")
  needed=$(printf '%s\n' "$dynamic" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
  echo "needs: $(echo $needed)"
  ! printf '%s\n' "$dynamic" | grep -Eq '\((RPATH|RUNPATH)\)' || fail "the module has a run path"
  for name in $needed; do
    case $name in
    libc.so.* | libm.so.* | libstdc++.so.* | libgcc_s.so.* | libxcb.so.*) ;;
    libasan.so.* | libubsan.so.*) ;; # only in the sanitizer builds, which nobody installs
    *) fail "needs $name, which a Linux desktop may not have" ;;
    esac
  done
}

case $module in
*.dll) check_dll ;;
*.exe) check_program ;;
*) check_linux_module ;;
esac
exit $status
