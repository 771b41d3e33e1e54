#!/usr/bin/env bash
# Checks a built quorrel.exe the way it is shipped: one self-contained file
# that needs only DLLs every Windows has.
#   usage: check-exe.sh --objdump <objdump> --format <pei-i386|pei-x86-64>
#                       [--max-size <bytes>] [--subsystem gui|console] <exe>
# The wizard is a GUI program (the default); the package checker a console one.
set -euo pipefail

objdump="" format="" max_size="" subsystem=gui exe=""
while [[ $# -gt 0 ]]; do
  case $1 in
    --objdump) objdump=$2; shift 2 ;;
    --format) format=$2; shift 2 ;;
    --max-size) max_size=$2; shift 2 ;;
    --subsystem) subsystem=$2; shift 2 ;;
    *) exe=$1; shift ;;
  esac
done
if [[ -z $objdump || -z $format || -z $exe || ! $subsystem =~ ^(gui|console)$ ]]; then
  echo "usage: $0 --objdump <objdump> --format <pei-i386|pei-x86-64> [--max-size <bytes>] [--subsystem gui|console] <exe>" >&2
  exit 2
fi

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
ok() { echo "ok:   $*"; }

[[ -f $exe ]] || { echo "FAIL: $exe does not exist"; exit 1; }

size=$(stat -c %s "$exe")
if [[ -n $max_size ]]; then
  if ((size <= max_size)); then ok "size $size bytes <= $max_size"; else fail "size $size bytes > $max_size"; fi
else
  echo "info: size $size bytes"
fi

headers=$("$objdump" -p "$exe")
if "$objdump" -f "$exe" | grep -q "file format $format\$"; then
  ok "file format $format"
else
  fail "file format is not $format: $("$objdump" -f "$exe" | grep -o 'file format .*')"
fi

case $format in
  pei-i386) magic=010b ;;
  *) magic=020b ;;
esac
grep -qE "^Magic[[:space:]]+$magic" <<<"$headers" && ok "optional header magic $magic" ||
  fail "optional header magic is not $magic"
if [[ $subsystem == gui ]]; then
  grep -qE '^Subsystem[[:space:]]+00000002' <<<"$headers" && ok "Windows GUI subsystem" ||
    fail "not a Windows GUI program"
else
  grep -qE '^Subsystem[[:space:]]+00000003' <<<"$headers" && ok "Windows console subsystem" ||
    fail "not a Windows console program"
fi

# Stripped: no symbol table, no debug sections.
if "$objdump" -t "$exe" | grep -q '^no symbols'; then ok "no symbol table"; else fail "has a symbol table"; fi
if "$objdump" -h "$exe" | grep -q '\.debug'; then fail "has debug sections"; else ok "no debug sections"; fi

dllchar=$(awk '/^DllCharacteristics/ {print $2}' <<<"$headers")
if (((16#${dllchar:-0} & 0x140) == 0x140)); then
  ok "ASLR and DEP enabled (DllCharacteristics $dllchar)"
else
  fail "DllCharacteristics $dllchar lacks DYNAMIC_BASE or NX_COMPAT"
fi

# Imports: only DLLs that come with every Windows.
allowed=" KERNEL32.DLL USER32.DLL GDI32.DLL COMCTL32.DLL SHELL32.DLL MSVCRT.DLL ADVAPI32.DLL COMDLG32.DLL OLE32.DLL OLEAUT32.DLL SHLWAPI.DLL "
dlls=$(awk '/DLL Name:/ {print toupper($3)}' <<<"$headers" | sort -u)
[[ -n $dlls ]] || fail "no imports found"
for dll in $dlls; do
  if [[ $allowed == *" $dll "* ]]; then ok "imports $dll"; else fail "imports $dll, not a Windows system DLL"; fi
done

# Players still run Windows XP: no function that came later may be imported
# (a missing one stops the program before it starts). These are the ones a
# toolchain is known to pull in.
newer="GetTickCount64 InitializeConditionVariable SleepConditionVariableCS WakeConditionVariable
WakeAllConditionVariable InitOnceExecuteOnce InitializeSRWLock AcquireSRWLockExclusive FlsAlloc
FlsGetValue FlsSetValue FlsFree SetDefaultDllDirectories AddDllDirectory GetFinalPathNameByHandleW
CreateSymbolicLinkW CompareStringEx LCMapStringEx GetLocaleInfoEx TaskDialogIndirect
GetDpiForWindow SetProcessDpiAwarenessContext SetThreadDpiAwarenessContext AdjustWindowRectExForDpi
EnableNonClientDpiScaling GetSystemMetricsForDpi SystemParametersInfoForDpi"
imported=$(awk '/^\t[0-9a-f]+[ \t]+[0-9]+ +[A-Za-z_]/ {print $NF}' <<<"$headers")
late=""
for fn in $newer; do
  grep -qx "$fn" <<<"$imported" && late="$late $fn"
done
if [[ -z $late ]]; then
  ok "imports no function newer than Windows XP (of those checked)"
else
  fail "imports functions Windows XP lacks:$late"
fi

# Resources: the type table of .rsrc lists each type once; below it, the
# names (ids) of that type.
rsrc=$(sed -n '/Resource Directory section:/,$p' <<<"$headers")
ids_of_type() {  # type-id -> the ids of that type, one per line
  awk -v type="$(printf 'ID: 0x%06x,' "$1")" '
    /^[0-9a-f]+   Entry: ID:/ { intype = index($0, type) > 0; next }
    intype && /^[0-9a-f]+     Entry: ID:/ { sub(/,.*/, "", $4); print $4 }
  ' <<<"$rsrc"
}
manifests=$(ids_of_type 24 | wc -l)
if [[ $manifests -eq 1 && $(ids_of_type 24) == 0x000001 ]]; then
  ok "one application manifest, id 1"
else
  fail "expected one RT_MANIFEST resource with id 1, found: $(ids_of_type 24 | xargs)"
fi
# The manifest is kept as it is written: the window draws itself at the
# screen's dpi, so it must say so, or Windows stretches it. A console program
# draws no window of its own.
if [[ $subsystem == gui ]]; then
  if LC_ALL=C grep -aq '<dpiAwareness[^>]*>PerMonitorV2, PerMonitor</dpiAwareness>' "$exe" &&
    LC_ALL=C grep -aq '<dpiAware [^>]*>true/pm</dpiAware>' "$exe"; then
    ok "the manifest declares per-monitor dpi awareness"
  else
    fail "the manifest does not declare dpiAwareness PerMonitorV2, PerMonitor and dpiAware true/pm"
  fi
fi
if [[ $(ids_of_type 14 | head -n 1) == 0x000001 ]]; then
  ok "icon group id 1 comes first"
else
  fail "no icon group with id 1 first: $(ids_of_type 14 | xargs)"
fi
if [[ -n $(ids_of_type 16) ]]; then ok "version resource"; else fail "no version resource"; fi

if ((failures > 0)); then
  echo "check-exe: $failures check(s) failed for $exe"
  exit 1
fi
echo "check-exe: $exe passes"
