#!/usr/bin/env bash
# Fails when a C++ source of the tree differs from the committed .clang-format style.
set -uo pipefail
cd "$(dirname "$0")/.."
git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror
