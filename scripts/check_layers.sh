#!/usr/bin/env bash
# Checks that includes point one way through the app's folders, from the top of this list down:
#   program > screens (pitch rhythm levels home exercises, none including another) > ads > ui > records
#   > services > toolkit > frame
# that the engine includes nothing of the app, and that the engine's own layers point one way:
#   backend (headless sdl) > the engine (loop/engine.*, loop/click.*) > ui > assets > scene
#   > prefs platform > audio storage text (loop's routines and clock) > core nrbf
# (the scene reaches the engine through its world; main supplies the platform). Prints each
# include that breaks an order and exits 1 when there is one. Usage: scripts/check_layers.sh [REPO]
set -u
repo=${1:-$(dirname "$0")/..}
cd "$repo" || exit 2

rank() {
    case $1 in
        program) echo 7 ;;
        pitch | rhythm | levels | home | exercises) echo 6 ;;
        ads) echo 5 ;;
        ui) echo 4 ;;
        records) echo 3 ;;
        services) echo 2 ;;
        toolkit) echo 1 ;;
        frame) echo 0 ;;
        *) echo -1 ;;
    esac
}

# The quoted includes of a file, one a line.
includes() {
    sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$1"
}

bad=0
while IFS= read -r -d '' file; do
    folder=${file#src/}
    folder=${folder%%/*}
    [ "$folder" = "main.cpp" ] && continue
    mine=$(rank "$folder")
    if [ "$mine" -lt 0 ]; then
        echo "$file: folder src/$folder/ has no place in the order"
        bad=1
        continue
    fi
    while IFS= read -r inc; do
        [ -f "src/$inc" ] || continue # an engine header
        theirs=${inc%%/*}
        [ "$theirs" = "$folder" ] && continue
        r=$(rank "$theirs")
        if [ "$r" -ge "$mine" ]; then
            echo "$file includes $inc: src/$folder/ may not include src/$theirs/"
            bad=1
        fi
    done < <(includes "$file")
done < <(find src -name '*.cpp' -print0 -o -name '*.h' -print0)

while IFS= read -r -d '' file; do
    while IFS= read -r inc; do
        dir=$(dirname "$file")
        # Engine headers are found relative to engine/ or to the including file.
        if [ ! -f "engine/$inc" ] && [ ! -f "engine/${inc#engine/}" ] && [ ! -f "$dir/$inc" ] &&
            [ -f "src/$inc" ]; then
            echo "$file includes $inc: the engine may not include the app"
            bad=1
        fi
    done < <(includes "$file")
done < <(find engine -name '*.cpp' -print0 -o -name '*.h' -print0)

# The rank of an engine file (a path under engine/) in the engine's order.
engine_rank() {
    case $1 in
        backend/*) echo 7 ;;
        loop/engine.* | loop/click.*) echo 6 ;;
        ui/*) echo 5 ;;
        assets/*) echo 4 ;;
        scene/*) echo 3 ;;
        prefs/* | platform/*) echo 2 ;;
        audio/* | storage/* | text/* | loop/*) echo 1 ;;
        core/* | nrbf/*) echo 0 ;;
        *) echo -1 ;;
    esac
}

while IFS= read -r -d '' file; do
    mine_path=${file#engine/}
    mine=$(engine_rank "$mine_path")
    if [ "$mine" -lt 0 ]; then
        echo "$file: engine/${mine_path%%/*}/ has no place in the engine's order"
        bad=1
        continue
    fi
    while IFS= read -r inc; do
        case $inc in engine/*) ;; *) continue ;; esac
        theirs_path=${inc#engine/}
        [ -f "engine/$theirs_path" ] || continue
        # Within one folder (a backend is one folder) anything goes.
        [ "$(dirname "$theirs_path")" = "$(dirname "$mine_path")" ] && continue
        r=$(engine_rank "$theirs_path")
        if [ "$r" -gt "$mine" ]; then
            echo "$file includes $inc: engine/$(dirname "$mine_path")/ is below engine/$(dirname "$theirs_path")/"
            bad=1
        fi
    done < <(includes "$file")
done < <(find engine -name '*.cpp' -print0 -o -name '*.h' -print0)

[ $bad -eq 0 ] && echo "includes follow the folder order"
exit $bad
