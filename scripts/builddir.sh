# Sourced by the scripts: the build folder of a Qt major, build/ for Qt 5
# and build-qt6/ for Qt 6.
build_dir() {
    if [ "$1" = 5 ]; then
        echo "$root/build"
    else
        echo "$root/build-qt$1"
    fi
}
