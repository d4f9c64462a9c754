// _fltused: the compiler refers to it from every object that uses floating
// point, for the linker to pull in floating-point support. The Universal CRT
// needs no such support in the module; the symbol only has to exist.
extern "C" int _fltused = 0x9875;
