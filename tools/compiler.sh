# Sourced by the generator scripts: the C++ compiler ($CXX, g++ unless set) and the
# project's own warning set, with warnings as errors, as the CMake build uses them.
cxx="${CXX:-g++}"
cxx_flags=(-std=c++17 -O2 -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Werror)
# clang's -Wconversion also warns on sign changes; g++'s leaves them out in C++.
case "$("$cxx" --version)" in
  *clang*) cxx_flags+=(-Wno-sign-conversion) ;;
esac
