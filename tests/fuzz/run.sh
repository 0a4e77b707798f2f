#!/usr/bin/env bash
# Builds the fuzz targets with clang's libFuzzer, AddressSanitizer and UBSan in their own
# build directory (build/fuzz) and runs each for a number of executions (default one
# million), starting from the saved corpus in tests/fuzz/corpus/<target>. New inputs go to
# build/fuzz/corpus/<target>, the crashes of the latest run to build/fuzz/crashes/<target>/.
# Prints the figures of each run. FUZZ_JOBS sets the processes per target (default: the
# cores shared out).
# Usage: tests/fuzz/run.sh [EXECUTIONS] [TARGET...]
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="$root/build/fuzz"
runs="${1:-1000000}"
shift || true
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(glyph_table atlas resource_file)

bash "$root/scripts/deps.sh" test
mkdir -p "$build/assets"
cxx=(clang++ -std=c++17 -g -O1 -fno-omit-frame-pointer)
sanitize=(-fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined)
warnings=(-Wall -Wextra -Wpedantic -Wshadow -Wconversion -Werror)
stb_include="$(pkg-config --cflags stb)"

# stb_image is compiled here from its header, instrumented, so that coverage guides the
# fuzzer through the decoder too; it is the library's code, so without our warnings.
printf '#define STB_IMAGE_IMPLEMENTATION\n#include <stb_image.h>\n' > "$build/stb_image.cpp"
"${cxx[@]}" -fsanitize=fuzzer-no-link,address $stb_include -c "$build/stb_image.cpp" -o "$build/stb_image.o"

declare -A sources=(
  [glyph_table]="tests/fuzz/GlyphTableFuzz.cpp text/GlyphTable.cpp"
  [atlas]="tests/fuzz/AtlasFuzz.cpp text/AtlasImage.cpp text/GlyphTable.cpp"
  [resource_file]="tests/fuzz/ResourceFileFuzz.cpp resources/Resources.cpp resources/ResourceDirectoryLinux.cpp resources/OpenForReadingPosix.cpp"
)
declare -A extra=([atlas]="$build/stb_image.o")

for target in "${targets[@]}"; do
  files=()
  for source in ${sources[$target]}; do files+=("$root/$source"); done
  # shellcheck disable=SC2086
  "${cxx[@]}" "${sanitize[@]}" "${warnings[@]}" -I"$root" $stb_include "${files[@]}" ${extra[$target]:-} \
    -o "$build/fuzz_$target"
done

# A PNG chunk header may make the decoder reserve up to 2 GiB that it never touches
# before it finds the data missing; the memory limit leaves room for that.
# Each target runs as several processes that share one corpus directory; together they
# make at least the executions asked for.
jobs="${FUZZ_JOBS:-$(( $(nproc) / ${#targets[@]} > 0 ? $(nproc) / ${#targets[@]} : 1 ))}"
per_job=$(( (runs + jobs - 1) / jobs ))
for target in "${targets[@]}"; do
  corpus="$build/corpus/$target"
  crashes="$build/crashes/$target"
  logs="$build/logs/$target"
  rm -rf "$logs" "$crashes"
  mkdir -p "$corpus" "$crashes" "$logs"
  (
    cd "$build"
    start=$(date +%s)
    for job in $(seq 1 "$jobs"); do
      ./"fuzz_$target" -runs="$per_job" -seed="$job" -max_len=8192 -rss_limit_mb=4096 -print_final_stats=1 \
        -artifact_prefix="$crashes/" "$corpus" "$root/tests/fuzz/corpus/$target" >"$logs/$job.log" 2>&1 &
    done
    failed=0
    for pid in $(jobs -p); do wait "$pid" || failed=$((failed + 1)); done
    seconds=$(( $(date +%s) - start ))
    executions=$(cat "$logs"/*.log | grep -o 'stat::number_of_executed_units: *[0-9]*' | grep -o '[0-9]*$' |
      awk '{ sum += $1 } END { print sum + 0 }')
    coverage=$(cat "$logs"/*.log | grep -o 'cov: [0-9]*' | grep -o '[0-9]*$' | sort -n | tail -1)
    features=$(cat "$logs"/*.log | grep -o 'ft: [0-9]*' | grep -o '[0-9]*$' | sort -n | tail -1)
    echo "$target: $executions executions in $seconds s by $jobs processes, coverage ${coverage:-?} edges" \
      "${features:-?} features, corpus $(find "$corpus" -type f | wc -l) inputs," \
      "crashes $(find "$crashes" -type f | wc -l), failed processes $failed (logs: $logs)"
  ) &
done
wait
