// __chkstk: the compiler calls it before a function takes a stack frame
// larger than a page (4 KB), with the frame's size in rax. Windows commits
// the stack one guard page at a time, so every page of the new frame must
// be touched in order from the top; a frame that skipped the guard page
// would hit uncommitted memory. The 45,104-byte palette object that a
// caller keeps on its stack needs it. It touches each page down to
// rsp - rax and changes no register; the caller then moves rsp itself.
__asm__(
    "    .text\n"
    "    .globl __chkstk\n"
    "__chkstk:\n"
    "    pushq %r10\n"
    "    pushq %r11\n"
    // The caller's rsp: above our two pushes and the return address.
    "    leaq 24(%rsp), %r10\n"
    "    movq %rax, %r11\n"
    "1:  cmpq $0x1000, %r11\n"
    "    jb 2f\n"
    "    subq $0x1000, %r10\n"
    "    testb $0, (%r10)\n"
    "    subq $0x1000, %r11\n"
    "    jmp 1b\n"
    "2:  subq %r11, %r10\n"
    "    testb $0, (%r10)\n"
    "    popq %r11\n"
    "    popq %r10\n"
    "    retq\n");
