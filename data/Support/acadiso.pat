;; Hatch patterns of the Lumora CAD host, in millimetres.
;;
;; Each pattern: a line "*NAME, description", then one line per line family:
;;   angle, x-origin, y-origin, delta-x, delta-y [, dash-1, dash-2, ...]
;; The family's lines run at the angle (degrees) through the origin; each next line is shifted
;; by delta-x along the lines and delta-y across them. Dashes: positive a stroke, negative a
;; gap, 0 a dot; no dashes for a solid line. A hatch draws these at its scale and angle.
;;
;; The names are those drawings from other CAD programs use; the definitions are this host's
;; own. Spacings follow the customary 1/8 inch (3.175 mm) of section lines, masonry patterns
;; the sizes of the units they show.

*SOLID, Solid fill
45, 0,0, 0,3.175

*LINE, Parallel horizontal lines
0, 0,0, 0,3.175

*ANSI31, Iron, brick, stone masonry: 45° lines
45, 0,0, 0,3.175

*ANSI32, Steel: pairs of 45° lines
45, 0,0, 0,9.525
45, 4.490128,0, 0,9.525

*ANSI33, Bronze, brass, copper: 45° lines, every second one dashed
45, 0,0, 0,6.35
45, 4.490128,0, 0,6.35, 3.175,-1.5875

*ANSI34, Plastic, rubber: groups of four 45° lines
45, 0,0, 0,19.05
45, 3.592102,0, 0,19.05
45, 7.184205,0, 0,19.05
45, 10.776307,0, 0,19.05

*ANSI35, Fire brick, refractory: 45° lines, every second one dash-dot
45, 0,0, 0,6.35
45, 4.490128,0, 0,6.35, 7.9375,-1.5875,0,-1.5875

*ANSI36, Marble, slate, glass: 45° dash-dot lines
45, 0,0, 5.55625,3.175, 7.9375,-1.5875,0,-1.5875

*ANSI37, Lead, zinc, magnesium: 45° crossed lines
45, 0,0, 0,3.175
135, 0,0, 0,3.175

*ANSI38, Aluminium: 45° lines crossed by dashes
45, 0,0, 0,3.175
135, 0,0, 6.35,3.175, 7.9375,-4.7625

*NET, Square grid
0, 0,0, 0,3.175
90, 0,0, 0,3.175

*NET3, Grid of lines at 0°, 60° and 120°
0, 0,0, 0,3.175
60, 0,0, 0,3.175
120, 0,0, 0,3.175

*DASH, Dashed horizontal lines
0, 0,0, 3.175,3.175, 3.175,-3.175

*DOTS, Rows of dots
0, 0,0, 0.79375,1.5875, 0,-1.5875

*SQUARE, Small squares
0, 0,0, 0,6.35, 3.175,-3.175
0, 0,3.175, 0,6.35, 3.175,-3.175
90, 0,0, 0,6.35, 3.175,-3.175
90, 3.175,0, 0,6.35, 3.175,-3.175

*CROSS, Small crosses
0, 0,0, 0,6.35, 3.175,-3.175
90, 1.5875,-1.5875, 0,6.35, 3.175,-3.175

*ZIGZAG, Stair steps
0, 0,0, 3.175,3.175, 3.175,-3.175
90, 3.175,0, 3.175,3.175, 3.175,-3.175

*BRICK, Brick courses, half-bond
0, 0,0, 0,6.35
90, 0,0, 0,12.7, 6.35,-6.35
90, 6.35,0, 0,12.7, -6.35,6.35

*AR-B816, Concrete block 8 x 16 in, running bond
0, 0,0, 0,203.2
90, 0,0, 0,406.4, 203.2,-203.2
90, 203.2,0, 0,406.4, -203.2,203.2

*AR-BRSTD, Standard brick, running bond
0, 0,0, 0,67.7
90, 0,0, 0,203.2, 67.7,-67.7
90, 101.6,0, 0,203.2, -67.7,67.7

*AR-CONC, Concrete: scattered aggregate
0, 0,0, 3.3,5.7, 0,-6.6
30, 1.2,0.8, 4.1,7.3, 0.9,-7.6
150, 2.5,2.1, 3.7,6.9, 0.7,-8.1
75, 0.4,3.0, 4.9,5.3, 0,-9.3
105, 3.1,4.4, 5.2,6.1, 1.1,-8.7

*AR-SAND, Sand: scattered dots
0, 0,0, 1.33,2.17, 0,-2.9
37, 0.6,0.4, 1.9,2.6, 0,-3.7
71, 1.1,1.7, 2.3,1.9, 0,-4.1
113, 0.3,2.2, 1.7,2.8, 0,-3.3

*EARTH, Earth: alternating blocks of horizontal and vertical lines
0, 0,0, 6.35,6.35, 6.35,-6.35
0, 0,2.1, 6.35,6.35, 6.35,-6.35
0, 0,4.2, 6.35,6.35, 6.35,-6.35
90, 1.0,6.35, 6.35,6.35, 6.35,-6.35
90, 3.1,6.35, 6.35,6.35, 6.35,-6.35
90, 5.2,6.35, 6.35,6.35, 6.35,-6.35

*STEEL, Steel: pairs of close 45° lines
45, 0,0, 0,3.175
45, 0,1.5875, 0,3.175

*INSUL, Insulation: a solid line and two dashed between
0, 0,0, 0,9.525
0, 0,3.175, 0,9.525, 3.175,-3.175
0, 0,6.35, 0,9.525, 3.175,-3.175

*CLAY, Clay: three close lines and a dashed one
0, 0,0, 0,4.7625
0, 0,0.79375, 0,4.7625
0, 0,1.5875, 0,4.7625
0, 0,3.175, 0,4.7625, 4.7625,-3.175

*PLAST, Plastic: three close lines
0, 0,0, 0,6.35
0, 0,0.79375, 0,6.35
0, 0,1.5875, 0,6.35

*TRANS, Heat transfer material: lines and dashes
0, 0,0, 0,6.35
0, 0,3.175, 0,6.35, 3.175,-3.175

*ANGLE, Angle steel
0, 0,0, 0,6.985, 5.08,-1.905
90, 0,0, 0,6.985, 5.08,-1.905

*SACNCR, Concrete: 45° lines with dots
45, 0,0, 0,2.38125
45, 1.683798,0, 0,2.38125, 0,-2.38125

*MUDST, Mud and sand: dashes and dots
0, 0,0, 12.7,6.35, 6.35,-3.175,0,-3.175

*GRATE, Grating: close lines crossed
0, 0,0, 0,0.79375
90, 0,0, 0,3.175

*ACAD_ISO02W100, Dashed lines, ISO
0, 0,0, 0,5, 12,-3

*ACAD_ISO03W100, Dashed space, ISO
0, 0,0, 0,5, 12,-18

*ACAD_ISO04W100, Long dash dot, ISO
0, 0,0, 0,5, 24,-3,0.5,-3

*ACAD_ISO07W100, Dots, ISO
0, 0,0, 0,5, 0.5,-3
