// The source of the precompiled headers' host targets (cmake/KxPch.cmake):
// they compile the headers once; this file holds nothing of its own.
