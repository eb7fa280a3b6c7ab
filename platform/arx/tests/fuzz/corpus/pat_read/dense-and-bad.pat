*DENSE
0, 0,0, 0,1e-9
*TINY
0, 0,0, 1,1, 1e-12,-1e-12
*BAD
1, x
