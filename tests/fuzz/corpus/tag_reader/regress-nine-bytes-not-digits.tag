c
c
0
7
corrupted
‚12345678z
9
