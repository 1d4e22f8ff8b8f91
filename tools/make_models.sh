#!/usr/bin/env bash
# Rebuilds the game's 3D models (committed under content/models/, beside their generators in
# tools/art/): each tools/art/<family>.py is run by Blender without a window and writes its
# glTF binaries (.glb), then every model is checked with the Khronos glTF validator
# (tools/art/package.json; installed into tools/art/node_modules by `npm ci` when missing).
# The build and the tests never run Blender; the CTest ModelFiles.Validate re-checks the
# committed files when node is present.
#
# Needs blender (Debian `blender`, with python3-numpy for its glTF exporter) and node/npm.
# Usage: tools/make_models.sh [family ...]   (no argument: every family; e.g. `drones vehicles`)
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
ART="$ROOT/tools/art"

command -v blender >/dev/null || { echo "make_models: blender is missing" >&2; exit 1; }

families=("$@")
if [ ${#families[@]} -eq 0 ]; then
  for f in "$ART"/*.py; do
    name="$(basename "$f" .py)"
    [ "$name" = artkit ] || families+=("$name")
  done
fi

for name in "${families[@]}"; do
  script="$ART/$name.py"
  [ -f "$script" ] || { echo "make_models: no generator $script" >&2; exit 1; }
  echo "make_models: $name"
  log="$(mktemp)"
  if ! PYTHONHASHSEED=0 blender --background --factory-startup --threads 1 --python-exit-code 1 --python "$script" >"$log" 2>&1; then
    cat "$log" >&2
    rm -f "$log"
    echo "make_models: $name failed" >&2
    exit 1
  fi
  grep '^MODEL ' "$log" || true
  rm -f "$log"
done

if command -v npm >/dev/null; then
  [ -d "$ART/node_modules/gltf-validator" ] || (cd "$ART" && npm ci --no-audit --no-fund >/dev/null)
  mapfile -t models < <(find "$ROOT/content/models" -name '*.glb' | sort)
  node "$ART/validate.js" "${models[@]}"
else
  echo "make_models: npm is missing; the models were not validated" >&2
fi
