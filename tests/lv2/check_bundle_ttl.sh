#!/usr/bin/env bash
# sord_validate over the bundle's .ttl files together with the LV2 vocabularies in /usr/lib/lv2.
set -euo pipefail
bundle=$1
if ! command -v sord_validate >/dev/null; then
    echo "sord_validate (sordi) is not installed" >&2
    exit 77
fi
shopt -s nullglob
vocabularies=(/usr/lib/lv2/*.lv2/*.ttl)
if [ ${#vocabularies[@]} -eq 0 ]; then
    echo "the LV2 vocabularies' .ttl files (lv2-dev) are not installed" >&2
    exit 77
fi
out=$(sord_validate "$bundle"/*.ttl "${vocabularies[@]}" 2>&1 || true)
echo "$out" | grep -v '^$' | tail -n 20
grep -q 'Found 0 errors' <<<"$out"
