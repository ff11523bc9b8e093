#!/usr/bin/env bash
# Checks VEZOVAR.DLL's tables against the module-definition files and prints
# its exports: exactly the entry points, by the names and ordinals of
# VEZOVAR.def and nothing else; the host's services imported from ALCHEMW.DLL
# by the ordinals of ALCHEMW.def (ALDATETIMENOW by name); no DLL needed beside
# it but ALCHEMW.DLL and Windows' own. On 32-bit Windows every export must be
# a __stdcall function, whose symbol carries its argument bytes.
#
#   check_dll_tables.sh [--stdcall] OBJDUMP VEZOVAR.DLL VEZOVAR.def ALCHEMW.def
set -euo pipefail
stdcall=0
if [ "$1" = --stdcall ]; then stdcall=1; shift; fi
objdump=$1 dll=$2 vezovar_def=$3 alchemw_def=$4
system_dlls="KERNEL32.DLL MSVCRT.DLL"

# "NAME ORDINAL" lines of a .def's EXPORTS, the name without its argument
# bytes; a service bound by name has the ordinal "name".
def_entries() {
  awk '/^[ \t]*;/ || NF == 0 { next }
       $1 == "EXPORTS" { in_exports = 1; next }
       in_exports { name = $1; sub(/@[0-9]+$/, "", name)
                    print name, ($2 ~ /^@[0-9]+$/) ? substr($2, 2) : "name" }' "$1" | sort
}

tables=$("$objdump" -p "$dll")

# The export table: "NAME ORDINAL" for each name, and how many addresses.
exports=$(awk '/^Export Address Table -- Ordinal Base/ { base = $NF; section = "addresses"; next }
               /^\[Ordinal\/Name Pointer\] Table/ { section = "names"; next }
               NF == 0 { section = "" }
               section == "addresses" && /Export RVA/ { addresses++ }
               section == "names" { gsub(/[][]/, " "); print $2, $1 + base }
               END { print "#addresses", addresses + 0 }' <<<"$tables")
export_names=$(grep -v '^#' <<<"$exports" | sort)
address_count=$(awk '$1 == "#addresses" { print $2 }' <<<"$exports")

# The imports: "DLL ORDINAL" for an import by ordinal, "DLL name NAME" else.
imports=$(awk 'function hex(text,   i, v) { v = 0; text = tolower(text)
                 for (i = 1; i <= length(text); i++) v = v * 16 + index("0123456789abcdef", substr(text, i, 1)) - 1
                 return v }
               /^[ \t]*DLL Name:/ { dll = toupper($3); print dll, "dll"; next }
               NF == 0 { dll = "" }
               dll != "" && $1 != "vma:" && NF >= 3 {
                 if ($3 == "<none>") print dll, hex(substr($1, length($1) - 3))
                 else print dll, "name", $3 }' <<<"$tables")

fail() { echo "VEZOVAR.DLL: $*" >&2; exit 1; }

expected_exports=$(def_entries "$vezovar_def")
[ "$export_names" = "$expected_exports" ] ||
  fail "exports differ from $(basename "$vezovar_def"):"$'\n'"$(diff <(echo "$expected_exports") <(echo "$export_names") || true)"
[ "$address_count" -eq "$(wc -l <<<"$expected_exports")" ] ||
  fail "exports $address_count addresses, more than its names"

expected_imports=$(def_entries "$alchemw_def" | awk '$2 == "name" { print "name", $1; next } { print $2 }' | sort)
actual_imports=$(awk '$1 == "ALCHEMW.DLL" && $2 != "dll" { $1 = ""; sub(/^ /, ""); print }' <<<"$imports" | sort)
[ "$actual_imports" = "$expected_imports" ] ||
  fail "imports from ALCHEMW.DLL differ from $(basename "$alchemw_def"):"$'\n'"$(diff <(echo "$expected_imports") <(echo "$actual_imports") || true)"

for needed in $(awk '$2 == "dll" { print $1 }' <<<"$imports"); do
  case " ALCHEMW.DLL $system_dlls " in
    *" $needed "*) ;;
    *) fail "needs $needed beside it" ;;
  esac
done

if [ "$stdcall" = 1 ]; then
  symbols=$("$objdump" -t "$dll")
  for name in $(awk '{ print $1 }' <<<"$export_names"); do
    grep -qE " _${name}@[0-9]+\$" <<<"$symbols" || fail "$name is not a __stdcall function"
  done
fi

echo "VEZOVAR.DLL exports, by ordinal:"
sort -k2 -n <<<"$export_names" | awk '{ printf "  @%-3s %s\n", $2, $1 }'
echo "imports from ALCHEMW.DLL: $(grep -vc name <<<"$actual_imports") services by ordinal, $(grep name <<<"$actual_imports" | awk '{ print $2 }' | paste -sd' ') by name"
echo "needs beside it: $(awk '$2 == "dll" { print $1 }' <<<"$imports" | sort | paste -sd' ')"
if [ "$stdcall" = 1 ]; then echo "every export a __stdcall function"; fi
