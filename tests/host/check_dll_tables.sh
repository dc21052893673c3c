#!/bin/sh
# Checks a plug-in DLL's export and import tables: check_dll_tables.sh OBJDUMP DLL.
# A host finds the plug-in by its one export, `main`; and a DLL that needs only Windows' own DLLs
# loads on any machine, without the compiler's run-time libraries beside it.
set -eu
objdump=$1
dll=$2

tables=$("$objdump" -p "$dll")
exports=$(printf '%s\n' "$tables" | sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' |
  sed -n 's/^[[:space:]]*\[ *[0-9]*\] //p')
imports=$(printf '%s\n' "$tables" | sed -n 's/^[[:space:]]*DLL Name: //p')

echo "exports: $(echo $exports)"
echo "imports: $(echo $imports)"
status=0
if [ "$exports" != "main" ]; then
  echo "FAIL: the only export must be main"
  status=1
fi
if [ -z "$imports" ]; then
  echo "FAIL: no import table found"
  status=1
fi
for name in $imports; do
  case $(printf '%s' "$name" | tr '[:lower:]' '[:upper:]') in
  KERNEL32.DLL | USER32.DLL | GDI32.DLL | MSVCRT.DLL | API-MS-WIN-*) ;;
  *)
    echo "FAIL: imports $name, which is not a Windows system DLL"
    status=1
    ;;
  esac
done
exit $status
