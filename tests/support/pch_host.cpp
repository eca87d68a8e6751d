// The source of the precompiled headers' host targets (tests/CMakeLists.txt):
// they compile the headers once; this file holds nothing of its own.
