// Handle placement over real elements: the layouts of tool 5, the creation
// forms, and the bounding handles of the transform tools, each without and
// with a real transform (rotated, skewed, scaled and shifted about its own
// global centre). The expected kinds, positions, values, directions and
// states come from tests/canvas/scripts/handle_placement_expected.py, which
// computes them from the written placement rules and transform formulas.
#include <map>
#include <set>
#include <string>

#include "document/DocPanels.h"
#include "element_kinds/Cut.h"
#include "elements/CurveFunctions.h"
#include "elements/ElementAngles.h"
#include "tests/canvas/CanvasTestSupport.h"

using namespace canvas_test;

namespace {

// One table row states where one handle must land for one case. The case name combines three
// parts: the element layout, a digit for the real transform (0 without, 1 with) and, for bounds,
// an underscore and the tool number. Build() parses that name, so a new row needs a name it
// understands, and the rows of one case need not be adjacent because the test groups them by name.
struct Expected {
  const char* item;
  // The number is the handle's place in the pane's array, from 1, and the kind is the role it
  // currently carries. They often differ: in box0 handle 14 carries kind 15 and handle 15 carries
  // kind 14, so lookups must go by number and the role must be read from the kind.
  int32_t number, kind;
  // x and y are view coordinates with y growing downward, while the values are a point in the
  // element's own space, before its real transform. So line0 and line1 share the values (10, 20)
  // but lie at (180, 100) and (180.43, 98.99). Directions are radians, and -100 marks a direction
  // that is not set.
  double x, y, value1, value2, direction1, direction2;
  // The two flags are independent. In bounds0_21 handle 7 is shown but not enabled, while triRight
  // lists handles 15, 18 and 19 with both flags 0, which still checks their positions. A handle
  // that must be hidden and whose position does not matter is simply left out of the table.
  int32_t shown, enabled;
};

// Printed by the script (one row per handle that a case places).
const Expected kExpected[] = {
    {"line0", 11, 11, 180, 100, 10, 20, 0, -100, 1, 1},
    {"line0", 35, 35, 280, 100, 110, 20, 0, -100, 1, 1},
    {"spline0", 22, 22, 140, 110, -30, 10, -100, -100, 1, 1},
    {"spline0", 23, 23, 160, 80, -10, 40, -100, -100, 1, 1},
    {"spline0", 24, 24, 190, 140, 20, -20, -100, -100, 1, 1},
    {"spline0", 25, 25, 210, 115, 40, 5, -100, -100, 1, 1},
    {"spiralA0", 11, 11, 190, 130, 20, -10, -2.6179938779914944, -1.0471975511965979, 1, 1},
    {"spiralA0", 34, 34, 194.33012701892218, 127.5, 24.330127018922195, -7.5, -1.0471975511965979, -100, 1, 1},
    {"spiralA0", 35, 35, 170, 95.358983848622444, 7.1054273576010019e-15, 24.641016151377549, -2.6179938779914944, -100, 1, 1},
    {"spiralB0", 11, 11, 190, 130, 20, -10, -2.6179938779914944, -1.0471975511965979, 1, 1},
    {"spiralB0", 34, 34, 194.33012701892218, 127.5, 24.330127018922195, -7.5, -1.0471975511965979, -100, 1, 1},
    {"spiralB0", 35, 35, 210, 164.64101615137756, 40, -44.641016151377549, 0.5235987755982997, -100, 1, 1},
    {"pathOpen0", 29, 29, 180, 115, 10, 5, -100, -100, 1, 1},
    {"pathOpen0", 30, 30, 187.68682549123073, 106.88133546281377, 17.686825491230742, 13.11866453718623, 0.81271345939967199, -100, 1, 1},
    {"pathOpen0", 32, 32, 214.16750339817966, 91.922268059114174, 44.167503398179655, 28.077731940885833, -100, -100, 1, 1},
    {"pathOpen0", 31, 31, 204.77057719032058, 95.342469492370853, 34.770577190320566, 24.657530507629147, -2.7925268031909281, -100, 1, 1},
    {"pathClosed0", 29, 29, 180, 115, 10, 5, -100, -100, 1, 1},
    {"pathClosed0", 26, 26, 212.47465814874494, 145.74730196492297, 42.474658148744922, -25.747301964922968, -100, -100, 1, 1},
    {"pathClosed0", 27, 27, 203.07773194088583, 149.16750339817966, 33.077731940885833, -29.167503398179655, -2.7925268031909272, -100, 1, 1},
    {"pathClosed0", 28, 28, 175.30153689607044, 116.71010071662835, 5.3015368960704574, 3.2898992833716565, -2.7925268031909276, -100, 1, 1},
    {"pathClosed0", 30, 30, 187.68682549123073, 106.88133546281377, 17.686825491230742, 13.11866453718623, 0.81271345939967199, -100, 1, 1},
    {"pathClosed0", 32, 32, 214.16750339817966, 91.922268059114174, 44.167503398179655, 28.077731940885833, -100, -100, 1, 1},
    {"pathClosed0", 31, 31, 204.77057719032058, 95.342469492370853, 34.770577190320566, 24.657530507629147, -2.7925268031909281, -100, 1, 1},
    {"triSixty0", 11, 11, 200, 80, 30, 40, 0, -100, 1, 1},
    {"triSixty0", 14, 16, 233.46065214951233, 88.965754721680526, 63.460652149512313, 31.034245278319467, -0.26179938779914935, -100, 1, 1},
    {"triSixty0", 16, 20, 191.03424527831947, 46.539347850487687, 21.034245278319467, 73.460652149512313, 1.8325957145940459, -100, 1, 1},
    {"triSixty0", 17, 17, 175.50510257216823, 104.49489742783177, 5.5051025721682159, 15.505102572168219, -2.3561944901923448, -100, 1, 1},
    {"triSixty0", 18, 18, 212.2474487139159, 67.752551286084113, 42.247448713915894, 52.247448713915887, 0.78539816339744806, -100, 1, 1},
    {"triSixty0", 20, 21, 204.48287736084026, 96.730326074756164, 34.482877360840263, 23.269673925243843, -1.3089969389957474, -100, 1, 1},
    {"triSixty0", 21, 19, 183.26967392524384, 75.517122639159737, 13.269673925243843, 44.48287736084027, 2.8797932657906435, -100, 1, 1},
    {"triRight0", 11, 11, 150, 110, -20, 10, 0, -100, 1, 1},
    {"triRight0", 14, 15, 146.91857916418903, 74.779198679862063, -23.08142083581097, 45.220801320137937, 1.6580627893946132, -100, 1, 1},
    {"triRight0", 15, 14, 185.22080132013792, 106.91857916418903, 15.220801320137937, 13.08142083581097, 0.087266462599716543, -100, 0, 0},
    {"triRight0", 16, 16, 153.08142083581097, 145.22080132013795, -16.91857916418903, -25.220801320137937, -1.4835298641951802, -100, 1, 1},
    {"triRight0", 17, 17, 114.77919867986206, 113.08142083581097, -55.220801320137937, 6.9185791641890297, -3.0543261909900767, -100, 1, 1},
    {"triRight0", 18, 20, 166.06969024216349, 90.848888922025552, -3.9303097578365183, 29.151111077974452, 0.87266462599716488, -100, 0, 0},
    {"triRight0", 19, 18, 169.15111107797446, 126.06969024216349, -0.848888922025548, -6.0696902421634817, -0.69813170079773179, -100, 0, 0},
    {"triRight0", 20, 21, 133.93030975783651, 129.15111107797446, -36.069690242163482, -9.151111077974452, -2.2689280275926285, -100, 1, 1},
    {"triRight0", 21, 19, 130.84888892202554, 93.930309757836511, -39.151111077974448, 26.069690242163482, 2.4434609527920612, -100, 1, 1},
    {"box0", 11, 11, 185, 95, 15, 25, -2.9670597283903604, -1.3962634015954636, 1, 1},
    {"box0", 14, 15, 142.13472632617308, 82.249772046433051, -27.865273673826927, 37.750227953566949, 2.8524779697884202, -100, 1, 1},
    {"box0", 15, 14, 220.91934656714972, 68.357917833078631, 50.919346567149709, 51.642082166921369, 0.63818053420023912, -100, 1, 1},
    {"box0", 16, 16, 227.86527367382692, 107.75022795356695, 57.865273673826927, 12.249772046433055, -0.28911468380137312, -100, 1, 1},
    {"box0", 17, 17, 149.08065343285028, 121.64208216692137, -20.919346567149709, -1.642082166921373, -2.5034121193895542, -100, 1, 1},
    {"box0", 18, 20, 181.52703644666138, 75.303844939755834, 11.527036446661393, 44.696155060244159, 1.7453292519943295, -100, 1, 1},
    {"box0", 19, 18, 224.39231012048833, 88.054072893322783, 54.392310120488318, 31.945927106677214, 0.17453292519943306, -100, 1, 1},
    {"box0", 20, 21, 188.47296355333862, 114.69615506024417, 18.472963553338605, 5.3038449397558409, -1.3962634015954636, -100, 1, 1},
    {"box0", 21, 19, 145.60768987951167, 101.94592710667722, -24.392310120488318, 18.054072893322786, -2.9670597283903604, -100, 1, 1},
    {"boxNew0", 11, 11, 185, 95, 15, 25, -2.9670597283903604, -1.3962634015954636, 1, 1},
    {"boxNew0", 14, 15, 142.13472632617308, 82.249772046433051, -27.865273673826927, 37.750227953566949, -100, -100, 1, 1},
    {"boxNew0", 15, 14, 220.91934656714972, 68.357917833078631, 50.919346567149709, 51.642082166921369, -100, -100, 1, 1},
    {"boxNew0", 16, 16, 227.86527367382692, 107.75022795356695, 57.865273673826927, 12.249772046433055, -100, -100, 1, 1},
    {"boxNew0", 17, 17, 149.08065343285028, 121.64208216692137, -20.919346567149709, -1.642082166921373, -100, -100, 1, 1},
    {"boxNew0", 18, 20, 181.52703644666138, 75.303844939755834, 11.527036446661393, 44.696155060244159, 1.7453292519943295, -100, 1, 1},
    {"boxNew0", 19, 18, 224.39231012048833, 88.054072893322783, 54.392310120488318, 31.945927106677214, 0.17453292519943306, -100, 1, 1},
    {"boxNew0", 20, 21, 188.47296355333862, 114.69615506024417, 18.472963553338605, 5.3038449397558409, -1.3962634015954636, -100, 1, 1},
    {"boxNew0", 21, 19, 145.60768987951167, 101.94592710667722, -24.392310120488318, 18.054072893322786, -2.9670597283903604, -100, 1, 1},
    {"boxDrag0", 11, 11, 185, 95, 15, 25, -2.9670597283903604, -1.3962634015954636, 1, 1},
    {"boxDrag0", 14, 15, 142.73472632617307, 81.849772046433046, -27.865273673826927, 37.750227953566949, 0, -100, 1, 1},
    {"boxDrag0", 15, 14, 220.91934656714972, 68.357917833078631, 50.919346567149709, 51.642082166921369, -100, -100, 1, 1},
    {"boxDrag0", 16, 16, 227.86527367382692, 107.75022795356695, 57.865273673826927, 12.249772046433055, -0.28911468380137312, -100, 1, 1},
    {"boxDrag0", 17, 17, 149.08065343285028, 121.64208216692137, -20.919346567149709, -1.642082166921373, -100, -100, 1, 1},
    {"boxDrag0", 18, 20, 181.52703644666138, 75.303844939755834, 11.527036446661393, 44.696155060244159, 1.7453292519943295, -100, 1, 1},
    {"boxDrag0", 19, 18, 224.39231012048833, 88.054072893322783, 54.392310120488318, 31.945927106677214, 0.17453292519943306, -100, 1, 1},
    {"boxDrag0", 20, 21, 188.47296355333862, 114.69615506024417, 18.472963553338605, 5.3038449397558409, -1.3962634015954636, -100, 1, 1},
    {"boxDrag0", 21, 19, 145.60768987951167, 101.94592710667722, -24.392310120488318, 18.054072893322786, -2.9670597283903604, -100, 1, 1},
    {"line1", 11, 11, 180.4296336121817, 98.990236208546335, 10, 20, 0.43633231299858255, -100, 1, 1},
    {"line1", 35, 35, 253.21121245597374, 65.051628621074272, 110, 20, 0.43633231299858255, -100, 1, 1},
    {"spline1", 22, 22, 155.65820651633814, 124.49304042026854, -30, 10, -100, -100, 1, 1},
    {"spline1", 23, 23, 157.19090896007677, 81.92323537257397, -10, 40, -100, -100, 1, 1},
    {"spline1", 24, 24, 205.07260926325392, 143.30582015673269, 20, -20, -100, -100, 1, 1},
    {"spline1", 25, 25, 208.77591392782921, 106.69969569740479, 40, 5, -100, -100, 1, 1},
    {"spiralA1", 11, 11, 200.73140482158067, 131.37845897999929, 20, -10, -2.0053742464900037, -0.86220915525863351, 1, 1},
    {"spiralA1", 34, 34, 202.79763852147556, 126.92703386882484, 24.330127018922195, -7.5, -0.86220915525863306, -100, 1, 1},
    {"spiralA1", 35, 35, 171.13671573477873, 96.84858938084021, 7.1054273576010019e-15, 24.641016151377549, -2.0053742464900037, -100, 1, 1},
    {"spiralB1", 11, 11, 200.73140482158067, 131.37845897999929, 20, -10, -2.0053742464900037, -0.86220915525863351, 1, 1},
    {"spiralB1", 34, 34, 202.79763852147556, 126.92703386882484, 24.330127018922195, -7.5, -0.86220915525863306, -100, 1, 1},
    {"spiralB1", 35, 35, 230.3260939083826, 165.90832857915836, 40, -44.641016151377549, 1.1362184070997896, -100, 1, 1},
    {"pathOpen1", 29, 29, 186.94144027469159, 116.88127797364642, 10, 5, -100, -100, 1, 1},
    {"pathOpen1", 30, 30, 189.01155497524758, 104.58905201346812, 17.686825491230742, 13.11866453718623, 1.4039534230482011, -100, 1, 1},
    {"pathOpen1", 32, 32, 201.79057345884121, 77.759658673023864, 44.167503398179655, 28.077731940885833, -100, -100, 1, 1},
    {"pathOpen1", 31, 31, 196.4361215673224, 85.028242363156849, 34.770577190320566, 24.657530507629147, -2.2057029783006898, -100, 1, 1},
    {"pathClosed1", 29, 29, 186.94144027469159, 116.88127797364642, 10, 5, -100, -100, 1, 1},
    {"pathClosed1", 26, 26, 223.92504158543156, 142.5332487537429, 42.474658148744922, -25.747301964922968, -100, -100, 1, 1},
    {"pathClosed1", 27, 27, 218.57058969391275, 149.8018324438759, 33.077731940885833, -29.167503398179655, -2.2057029783006907, -100, 1, 1},
    {"pathClosed1", 28, 28, 184.26421432893218, 120.5155698187129, 5.3015368960704574, 3.2898992833716565, -2.2057029783006894, -100, 1, 1},
    {"pathClosed1", 30, 30, 189.01155497524758, 104.58905201346812, 17.686825491230742, 13.11866453718623, 1.4039534230482011, -100, 1, 1},
    {"pathClosed1", 32, 32, 201.79057345884121, 77.759658673023864, 44.167503398179655, 28.077731940885833, -100, -100, 1, 1},
    {"pathClosed1", 31, 31, 196.4361215673224, 85.028242363156849, 34.770577190320566, 24.657530507629147, -2.2057029783006898, -100, 1, 1},
    {"triSixty1", 11, 11, 200, 80, 30, 40, 0, -100, 1, 1},
    {"triSixty1", 14, 16, 233.46065214951233, 88.965754721680526, 63.460652149512313, 31.034245278319467, -0.26179938779914935, -100, 1, 1},
    {"triSixty1", 16, 20, 191.03424527831947, 46.539347850487687, 21.034245278319467, 73.460652149512313, 1.8325957145940459, -100, 1, 1},
    {"triSixty1", 17, 17, 175.50510257216823, 104.49489742783177, 5.5051025721682159, 15.505102572168219, -2.3561944901923448, -100, 1, 1},
    {"triSixty1", 18, 18, 212.2474487139159, 67.752551286084113, 42.247448713915894, 52.247448713915887, 0.78539816339744806, -100, 1, 1},
    {"triSixty1", 20, 21, 204.48287736084026, 96.730326074756164, 34.482877360840263, 23.269673925243843, -1.3089969389957474, -100, 1, 1},
    {"triSixty1", 21, 19, 183.26967392524384, 75.517122639159737, 13.269673925243843, 44.48287736084027, 2.8797932657906435, -100, 1, 1},
    {"triRight1", 11, 11, 150, 110, -20, 10, 0, -100, 1, 1},
    {"triRight1", 14, 15, 146.91857916418903, 74.779198679862063, -23.08142083581097, 45.220801320137937, 1.6580627893946132, -100, 1, 1},
    {"triRight1", 15, 14, 185.22080132013792, 106.91857916418903, 15.220801320137937, 13.08142083581097, 0.087266462599716543, -100, 0, 0},
    {"triRight1", 16, 16, 153.08142083581097, 145.22080132013795, -16.91857916418903, -25.220801320137937, -1.4835298641951802, -100, 1, 1},
    {"triRight1", 17, 17, 114.77919867986206, 113.08142083581097, -55.220801320137937, 6.9185791641890297, -3.0543261909900767, -100, 1, 1},
    {"triRight1", 18, 20, 166.06969024216349, 90.848888922025552, -3.9303097578365183, 29.151111077974452, 0.87266462599716488, -100, 0, 0},
    {"triRight1", 19, 18, 169.15111107797446, 126.06969024216349, -0.848888922025548, -6.0696902421634817, -0.69813170079773179, -100, 0, 0},
    {"triRight1", 20, 21, 133.93030975783651, 129.15111107797446, -36.069690242163482, -9.151111077974452, -2.2689280275926285, -100, 1, 1},
    {"triRight1", 21, 19, 130.84888892202554, 93.930309757836511, -39.151111077974448, 26.069690242163482, 2.4434609527920612, -100, 1, 1},
    {"box1", 11, 11, 181.89811033353467, 91.329625240806024, 15, 25, -2.44056810642999, -1.1099720863820766, 1, 1},
    {"box1", 14, 15, 145.16495275557395, 90.669844875474595, -27.865273673826927, 37.750227953566949, 3.1236331458519175, -100, 1, 1},
    {"box1", 15, 14, 196.47490533163335, 47.362125510889086, 50.919346567149709, 51.642082166921369, 1.2506645303928603, -100, 1, 1},
    {"box1", 16, 16, 218.6312679114954, 91.989405606137467, 57.865273673826927, 12.249772046433055, -0.017959507737875722, -100, 1, 1},
    {"box1", 17, 17, 167.321315335436, 135.29712497072299, -20.919346567149709, -1.642082166921373, -1.8909281231969328, -100, 1, 1},
    {"box1", 18, 20, 170.81992904360365, 69.015985193181848, 11.527036446661393, 44.696155060244159, 2.0316205672077161, -100, 1, 1},
    {"box1", 19, 18, 207.55308662156438, 69.675765558513277, 54.392310120488318, 31.945927106677214, 0.70102454715980367, -100, 1, 1},
    {"box1", 20, 21, 192.97629162346567, 113.64326528843023, 18.472963553338605, 5.3038449397558409, -1.1099720863820766, -100, 1, 1},
    {"box1", 21, 19, 156.24313404550497, 112.98348492309879, -24.392310120488318, 18.054072893322786, -2.44056810642999, -100, 1, 1},
    {"boxNew1", 11, 11, 181.89811033353467, 91.329625240806024, 15, 25, -2.44056810642999, -1.1099720863820766, 1, 1},
    {"boxNew1", 14, 15, 145.16495275557395, 90.669844875474595, -27.865273673826927, 37.750227953566949, -100, -100, 1, 1},
    {"boxNew1", 15, 14, 196.47490533163335, 47.362125510889086, 50.919346567149709, 51.642082166921369, -100, -100, 1, 1},
    {"boxNew1", 16, 16, 218.6312679114954, 91.989405606137467, 57.865273673826927, 12.249772046433055, -100, -100, 1, 1},
    {"boxNew1", 17, 17, 167.321315335436, 135.29712497072299, -20.919346567149709, -1.642082166921373, -100, -100, 1, 1},
    {"boxNew1", 18, 20, 170.81992904360365, 69.015985193181848, 11.527036446661393, 44.696155060244159, 2.0316205672077161, -100, 1, 1},
    {"boxNew1", 19, 18, 207.55308662156438, 69.675765558513277, 54.392310120488318, 31.945927106677214, 0.70102454715980367, -100, 1, 1},
    {"boxNew1", 20, 21, 192.97629162346567, 113.64326528843023, 18.472963553338605, 5.3038449397558409, -1.1099720863820766, -100, 1, 1},
    {"boxNew1", 21, 19, 156.24313404550497, 112.98348492309879, -24.392310120488318, 18.054072893322786, -2.44056810642999, -100, 1, 1},
    {"boxDrag1", 11, 11, 181.89811033353467, 91.329625240806024, 15, 25, -2.44056810642999, -1.1099720863820766, 1, 1},
    {"boxDrag1", 14, 15, 145.76495275557394, 90.26984487547459, -27.865273673826927, 37.750227953566949, 0, -100, 1, 1},
    {"boxDrag1", 15, 14, 196.47490533163335, 47.362125510889086, 50.919346567149709, 51.642082166921369, -100, -100, 1, 1},
    {"boxDrag1", 16, 16, 218.6312679114954, 91.989405606137467, 57.865273673826927, 12.249772046433055, -0.017959507737875722, -100, 1, 1},
    {"boxDrag1", 17, 17, 167.321315335436, 135.29712497072299, -20.919346567149709, -1.642082166921373, -100, -100, 1, 1},
    {"boxDrag1", 18, 20, 170.81992904360365, 69.015985193181848, 11.527036446661393, 44.696155060244159, 2.0316205672077161, -100, 1, 1},
    {"boxDrag1", 19, 18, 207.55308662156438, 69.675765558513277, 54.392310120488318, 31.945927106677214, 0.70102454715980367, -100, 1, 1},
    {"boxDrag1", 20, 21, 192.97629162346567, 113.64326528843023, 18.472963553338605, 5.3038449397558409, -1.1099720863820766, -100, 1, 1},
    {"boxDrag1", 21, 19, 156.24313404550497, 112.98348492309879, -24.392310120488318, 18.054072893322786, -2.44056810642999, -100, 1, 1},
    {"bounds0_21", 2, 2, 170, 120, 0, 0, 0, -100, 1, 1},
    {"bounds0_21", 1, 1, 320, 70, 150, 50, -100, -100, 1, 1},
    {"bounds0_21", 3, 5, 120, 70, -50, 50, 3.1415926535897931, -100, 1, 1},
    {"bounds0_21", 4, 6, 220, 70, 50, 50, 3.1415926535897931, -100, 1, 1},
    {"bounds0_21", 5, 4, 220, 170, 50, -50, -2.3561944901923448, -100, 1, 1},
    {"bounds0_21", 6, 3, 120, 170, -50, -50, -2.677945044588987, -100, 1, 1},
    {"bounds0_21", 7, 10, 170, 70, 0, 50, -100, -100, 1, 0},
    {"bounds0_21", 8, 8, 220, 120, 50, 0, 0, -100, 1, 1},
    {"bounds0_21", 9, 9, 170, 170, 0, -50, -1.5707963267948966, -100, 1, 1},
    {"bounds0_21", 10, 7, 120, 120, -50, 0, 3.1415926535897931, -100, 1, 1},
    {"bounds0_22", 2, 2, 170, 120, 0, 0, 0, -100, 1, 1},
    {"bounds0_22", 1, 1, 320, 70, 150, 50, -100, -100, 1, 1},
    {"bounds0_22", 3, 5, 120, 70, -50, 50, -100, -100, 1, 0},
    {"bounds0_22", 4, 6, 220, 70, 50, 50, -100, -100, 1, 0},
    {"bounds0_22", 5, 4, 220, 170, 50, -50, -2.3561944901923448, -100, 1, 1},
    {"bounds0_22", 6, 3, 120, 170, -50, -50, -2.677945044588987, -100, 1, 1},
    {"bounds0_22", 7, 10, 170, 70, 0, 50, -100, -100, 1, 0},
    {"bounds0_22", 8, 8, 220, 120, 50, 0, -1.5707963267948966, -100, 1, 1},
    {"bounds0_22", 9, 9, 170, 170, 0, -50, 0, -100, 1, 1},
    {"bounds0_22", 10, 7, 120, 120, -50, 0, 1.5707963267948966, -100, 1, 1},
    {"bounds0_23", 2, 2, 170, 120, 0, 0, 0, -100, 1, 1},
    {"bounds0_23", 1, 1, 320, 70, 150, 50, -100, -100, 1, 1},
    {"bounds0_23", 3, 5, 120, 70, -50, 50, 3.1415926535897931, -100, 1, 1},
    {"bounds0_23", 4, 6, 220, 70, 50, 50, 3.1415926535897931, -100, 1, 1},
    {"bounds0_23", 5, 4, 220, 170, 50, -50, -2.3561944901923448, -100, 1, 1},
    {"bounds0_23", 6, 3, 120, 170, -50, -50, -2.677945044588987, -100, 1, 1},
    {"bounds0_23", 7, 10, 170, 70, 0, 50, 3.1415926535897931, -100, 1, 1},
    {"bounds0_23", 8, 8, 220, 120, 50, 0, -2.677945044588987, -100, 1, 1},
    {"bounds0_23", 9, 9, 170, 170, 0, -50, -2.5535900500422257, -100, 1, 1},
    {"bounds0_23", 10, 7, 120, 120, -50, 0, -2.8966139904629289, -100, 1, 1},
    {"bounds0_24", 2, 2, 170, 120, 0, 0, 0, -100, 1, 1},
    {"bounds0_24", 1, 1, 320, 70, 150, 50, -100, -100, 1, 1},
    {"bounds0_24", 3, 5, 120, 70, -50, 50, 3.1415926535897931, -100, 1, 1},
    {"bounds0_24", 4, 6, 220, 70, 50, 50, 3.1415926535897931, -100, 1, 1},
    {"bounds0_24", 5, 4, 220, 170, 50, -50, 3.1415926535897931, -100, 1, 1},
    {"bounds0_24", 6, 3, 120, 170, -50, -50, 3.1415926535897931, -100, 1, 1},
    {"bounds0_24", 7, 10, 170, 70, 0, 50, 3.1415926535897931, -100, 1, 1},
    {"bounds0_24", 8, 8, 220, 120, 50, 0, 3.1415926535897931, -100, 1, 1},
    {"bounds0_24", 9, 9, 170, 170, 0, -50, 3.1415926535897931, -100, 1, 1},
    {"bounds0_24", 10, 7, 120, 120, -50, 0, 3.1415926535897931, -100, 1, 1},
    {"bounds1_21", 2, 2, 170, 120, -11.233015207574059, 8.4269673093379858, 0, -100, 1, 1},
    {"bounds1_21", 1, 1, 289.18558375929479, 9.3064621677583972, 112.18558375929477, 113.6935378322416, -100, -100, 1, 1},
    {"bounds1_21", 3, 5, 107.40481648976917, 94.072226050829684, -73.673529056440188, 47.932113688113887, -2.7052603405912108, -100, 1, 1},
    {"bounds1_21", 4, 6, 198.29520012453199, 51.689344109294041, 51.207498641292069, 47.932113688113887, -2.7052603405912108, -100, 1, 1},
    {"bounds1_21", 5, 4, 232.59518351023081, 145.92777394917033, 51.207498641292069, -31.078179069437915, -1.9634954084936209, -100, 1, 1},
    {"bounds1_21", 6, 3, 141.70479987546801, 188.31065589070596, -73.673529056440188, -31.078179069437915, -2.2599389329100776, -100, 1, 1},
    {"bounds1_21", 7, 10, 152.85000830715057, 72.880785080061855, -11.233015207574059, 47.932113688113887, -100, -100, 1, 0},
    {"bounds1_21", 8, 8, 215.44519181738139, 98.808559029232185, 51.207498641292069, 8.4269673093379858, 0.43633231299858233, -100, 1, 1},
    {"bounds1_21", 9, 9, 187.14999169284943, 167.11921491993814, -11.233015207574059, -31.078179069437915, -1.2217304763960308, -100, 1, 1},
    {"bounds1_21", 10, 7, 124.55480818261859, 141.19144097076781, -73.673529056440188, 8.4269673093379858, -2.7052603405912108, -100, 1, 1},
    {"bounds1_22", 2, 2, 170, 120, -11.233015207574059, 8.4269673093379858, 0, -100, 1, 1},
    {"bounds1_22", 1, 1, 289.18558375929479, 9.3064621677583972, 112.18558375929477, 113.6935378322416, -100, -100, 1, 1},
    {"bounds1_22", 3, 5, 107.40481648976917, 94.072226050829684, -73.673529056440188, 47.932113688113887, -100, -100, 1, 0},
    {"bounds1_22", 4, 6, 198.29520012453199, 51.689344109294041, 51.207498641292069, 47.932113688113887, -100, -100, 1, 0},
    {"bounds1_22", 5, 4, 232.59518351023081, 145.92777394917033, 51.207498641292069, -31.078179069437915, -1.9634954084936209, -100, 1, 1},
    {"bounds1_22", 6, 3, 141.70479987546801, 188.31065589070596, -73.673529056440188, -31.078179069437915, -2.2599389329100776, -100, 1, 1},
    {"bounds1_22", 7, 10, 152.85000830715057, 72.880785080061855, -11.233015207574059, 47.932113688113887, -100, -100, 1, 0},
    {"bounds1_22", 8, 8, 215.44519181738139, 98.808559029232185, 51.207498641292069, 8.4269673093379858, -1.0471975511965979, -100, 1, 1},
    {"bounds1_22", 9, 9, 187.14999169284943, 167.11921491993814, -11.233015207574059, -31.078179069437915, 0.52359877559829882, -100, 1, 1},
    {"bounds1_22", 10, 7, 124.55480818261859, 141.19144097076781, -73.673529056440188, 8.4269673093379858, 2.0943951023931953, -100, 1, 1},
    {"bounds1_23", 2, 2, 170, 120, -11.233015207574059, 8.4269673093379858, 0, -100, 1, 1},
    {"bounds1_23", 1, 1, 289.18558375929479, 9.3064621677583972, 112.18558375929477, 113.6935378322416, -100, -100, 1, 1},
    {"bounds1_23", 3, 5, 107.40481648976917, 94.072226050829684, -73.673529056440188, 47.932113688113887, -2.7052603405912108, -100, 1, 1},
    {"bounds1_23", 4, 6, 198.29520012453199, 51.689344109294041, 51.207498641292069, 47.932113688113887, -2.7052603405912108, -100, 1, 1},
    {"bounds1_23", 5, 4, 232.59518351023081, 145.92777394917033, 51.207498641292069, -31.078179069437915, -1.9634954084936209, -100, 1, 1},
    {"bounds1_23", 6, 3, 141.70479987546801, 188.31065589070596, -73.673529056440188, -31.078179069437915, -2.2599389329100776, -100, 1, 1},
    {"bounds1_23", 7, 10, 152.85000830715057, 72.880785080061855, -11.233015207574059, 47.932113688113887, -2.7052603405912108, -100, 1, 1},
    {"bounds1_23", 8, 8, 215.44519181738139, 98.808559029232185, 51.207498641292069, 8.4269673093379858, -2.2599389329100776, -100, 1, 1},
    {"bounds1_23", 9, 9, 187.14999169284943, 167.11921491993814, -11.233015207574059, -31.078179069437915, -2.1447502655121538, -100, 1, 1},
    {"bounds1_23", 10, 7, 124.55480818261859, 141.19144097076781, -73.673529056440188, 8.4269673093379858, -2.4661840607270218, -100, 1, 1},
    {"bounds1_24", 2, 2, 170, 120, -11.233015207574059, 8.4269673093379858, 0, -100, 1, 1},
    {"bounds1_24", 1, 1, 289.18558375929479, 9.3064621677583972, 112.18558375929477, 113.6935378322416, -100, -100, 1, 1},
    {"bounds1_24", 3, 5, 107.40481648976917, 94.072226050829684, -73.673529056440188, 47.932113688113887, 3.1415926535897931, -100, 1, 1},
    {"bounds1_24", 4, 6, 198.29520012453199, 51.689344109294041, 51.207498641292069, 47.932113688113887, 3.1415926535897931, -100, 1, 1},
    {"bounds1_24", 5, 4, 232.59518351023081, 145.92777394917033, 51.207498641292069, -31.078179069437915, 3.1415926535897931, -100, 1, 1},
    {"bounds1_24", 6, 3, 141.70479987546801, 188.31065589070596, -73.673529056440188, -31.078179069437915, 3.1415926535897931, -100, 1, 1},
    {"bounds1_24", 7, 10, 152.85000830715057, 72.880785080061855, -11.233015207574059, 47.932113688113887, 3.1415926535897931, -100, 1, 1},
    {"bounds1_24", 8, 8, 215.44519181738139, 98.808559029232185, 51.207498641292069, 8.4269673093379858, 3.1415926535897931, -100, 1, 1},
    {"bounds1_24", 9, 9, 187.14999169284943, 167.11921491993814, -11.233015207574059, -31.078179069437915, 3.1415926535897931, -100, 1, 1},
    {"bounds1_24", 10, 7, 124.55480818261859, 141.19144097076781, -73.673529056440188, 8.4269673093379858, 3.1415926535897931, -100, 1, 1},
};

// The transform centres of the bounds cases (script's Q).
constexpr double kBoundsCentre[2][2] = {{150, 50}, {112.18558375929477, 113.6935378322416}};

// An inspector that shows one element (its own working copy) at a current
// path point with a transform centre.
class PlacementInspector : public OneElementInspector {
 public:
  // An index of -1 means no current path point. Path cases set it to 0 and the test puts it back
  // to -1 afterwards, so a path laid out with the default gets none of the handles 26 to 32.
  PlacementInspector() { current = -1; }
  // Each bounds case writes its transform centre here before placing. Handle 1 must then report
  // exactly this point as its values.
  double centre[2] = {0, 0};
  // Answers only while an element is shown. Otherwise it returns false and leaves the output
  // untouched, so a caller must test the result before reading the point.
  bool GetSavedFrame(double out[2]) override {
    if (shown == nullptr) return false;
    out[0] = centre[0];
    out[1] = centre[1];
    return true;
  }
};

// The fixture turns a case name into an element on the layer, shows it in the inspector and
// selects the tool. PlaceHandles() then reads all of that state from the pane, the document and
// the inspector, so the tests must set the element, the tool and the current point before calling
// it.
class HandlePlacementTest : public OneLayerTest<PlacementInspector> {
 protected:

  // Rotated 30 degrees, skewed 10 and -5, scaled 80 % and 125 %, shifted by
  // (7, -3), about its own global centre (5, 8).
  static void GiveRealTransform(XElement* e) {
    // Scales are percentages and are applied first, about the centre (5, 8). For line1, the start
    // (10, 20) is (5, 12) from the centre, (4, 15) after scaling, (6.645, 14.650) after skewing by
    // the tangents of 10 and -5 degrees, and (-1.570, 16.010) after turning 30 degrees. Adding the
    // centre and the shift gives (10.430, 21.010), which is view point (180.430, 98.990).
    e->RealRastX = 80;
    e->RealRastY = 125;
    // The skews also bend the handle directions, and differently for each axis. A horizontal
    // direction turns by 30 - 5 = 25 degrees, so line1 expects 0.4363 where line0 has 0. A
    // vertical one turns by 30 - 10 = 20 degrees, so handle 9 of the bounds cases with tool 21
    // goes from -90 to -70 degrees, or -1.2217.
    e->RealSkewX = 10;
    e->RealSkewY = -5;
    SetElementAngle(e, ElementAngle::kRealPovorot, 30);
    e->RealSdvX = 7;
    e->RealSdvY = -3;
    // The type has to be set together with the two coordinates, because the expected numbers hold
    // only when the transform is taken about (5, 8) and not about the element's own centre.
    e->GlobCenterType = 1;
    e->GlobCenterX = 5;
    e->GlobCenterY = 8;
  }

  // Builds an element that is on no layer yet, so the caller decides when to add it. The rotation
  // is in degrees, although the handles report radians: the spiral's 30 degrees shows up in the
  // table as -2.618, which is -150 degrees, the opposite direction.
  XBase* NewBase(ElementTypeCode kind, double cx, double cy, double w, double h, double rotation) {
    auto* e = new XBase();
    e->SetKindCode(kind);
    e->CenterX = cx;
    e->CenterY = cy;
    e->Width = w;
    e->Height = h;
    SetElementAngle(e, ElementAngle::kRotation, rotation);
    return e;
  }

  // The element of the case, shown in the inspector, and the tool.
  XElement* Build(const std::string& item) {
    // The name, then 0 (no real transform) or 1, then for bounds the tool.
    const std::string name = item.substr(0, item.find_first_of("01"));
    // The name ends at the first 0 or 1, so a layout name may not contain either digit. For
    // example, bounds1_24 gives the name bounds, a real transform, and tool 24 from the text after
    // the underscore.
    const bool real = item[name.size()] == '1';
    XElement* e = nullptr;
    int32_t tool = 5;
    if (name == "line") {
      // The line's place comes from its start point and length, not from the centre passed here.
      // With start (10, 20), width 100 and rotation 0 the end handle 35 expects (110, 20), which
      // is view point (280, 100).
      auto* b = NewBase(kKindBaseLine, 0, 0, 100, 0, 0);
      b->LineDefinedAs = 0;
      b->StartX = 10;
      b->StartY = 20;
      e = b;
    } else if (name == "spline") {
      // The spline's four points live in the start, shift, scale and end fields, and handles 22 to
      // 25 show them in that order. The second one, (-10, 40), must appear as handle 23 at view
      // point (160, 80). None of the four has a direction.
      auto* b = NewBase(kKindBaseSpline, 0, 0, 70, 60, 0);
      b->StartX = -30, b->StartY = 10;
      b->SdvX = -10, b->SdvY = 40;
      b->RastX = 20, b->RastY = -20;
      b->EndX = 40, b->EndY = 5;
      e = b;
    } else if (name == "spiralA" || name == "spiralB") {
      // The two spirals share the start but turn opposite ways, which checks both signs of the
      // turn count. The start lies at 30 degrees on radius 5, giving (24.33, -7.5). With 2.25
      // turns the end is at 840 degrees, equal to 120, on radius 40: (0, 24.64). With -0.25 turns
      // it is at -60 degrees: (40, -44.64).
      auto* b = NewBase(kKindBaseSpiral, 20, -10, 80, 80, 30);
      b->RBegin = 5;
      b->REnd = 40;
      b->Freq = name == "spiralA" ? 2.25 : -0.25;
      e = b;
    } else if (name == "pathOpen" || name == "pathClosed") {
      const bool closed = name == "pathClosed";
      auto* b = NewBase(kKindBasePath, 10, 5, 60, 60, 20);
      // With both original-size flags set, the base points are used at their natural size, so the
      // width and height of 60 do not stretch them. A point is only turned by 20 degrees and moved
      // by the centre (10, 5): the outgoing point (10, 5) becomes (7.687, 8.119) and then (17.687,
      // 13.119), the values of handle 30.
      b->IsOriginalWidth = b->IsOriginalHeight = 1;
      b->originalCenterX = b->originalCenterY = 0;
      // Each entry holds a base point with its incoming and outgoing control points, in absolute
      // coordinates. The fifth entry repeats the first and serves only the closed path.
      struct P {
        double p[2], in[2], out[2];
      } pts[] = {{{0, 0}, {-5, 0}, {10, 5}},
                 {{40, 10}, {30, 10}, {50, 10}},
                 {{60, -20}, {60, -10}, {60, -30}},
                 {{20, -40}, {30, -40}, {10, -40}},
                 {{0, 0}, {-5, 0}, {10, 5}}};
      // The closed path stores its first point again at the end. The neighbour before point 0 is
      // therefore the fourth entry, not the repeated one: handle 26 expects (20, -40) turned and
      // moved, which is (42.47, -25.75).
      const int32_t n = closed ? 5 : 4;
      // The path joins the layer before it receives its points. The layer check further down sees
      // this and does not add it a second time.
      Add(layer, b);
      // The first append stores its point twice, so n calls leave n + 1 points. Removing index 0
      // brings the count back to n, which the check after closing confirms.
      for (int32_t i = 0; i < n; ++i) b->AppendBasePoint(pts[i].p);
      // Drawing starts a path with its first point twice.
      b->DeleteBasePoint(0);
      for (int32_t i = 0; i < n; ++i) {
        // Appending gives only a position, so the control points have to be written afterwards.
        // Each record is read before it is changed, so that any field not set here keeps the value
        // the path gave it.
        XBasePathPoint r{};
        b->GetBasePoint(i, &r);
        r.p = {pts[i].p[0], pts[i].p[1]};
        r.in = {pts[i].in[0], pts[i].in[1]};
        r.out = {pts[i].out[0], pts[i].out[1]};
        b->SetBasePoint(i, &r);
      }
      b->SetBasePathClosed(closed);
      EXPECT_EQ(b->GetBasePointCount(), n);
      // Point 0 is the interesting one, because what precedes it depends on closure. The open path
      // places only handles 29 to 32, for the point and its successor, while the closed path adds
      // 26 to 28 for the previous point and the incoming control point.
      inspector.current = 0;
      e = b;
    } else if (name == "triSixty" || name == "triRight") {
      // The rows of a cut are the same with and without the real transform, so setting those
      // fields must not move a cut's handles. The 60 degree triangle has no rows for handles 15
      // and 19, which must be hidden; the right triangle lists its hidden ones with their
      // positions.
      auto* cut = new XCut();
      const bool sixty = name == "triSixty";
      cut->SetKindCode(sixty ? kKindCutTriangle60 : kKindCutTriangle90);
      cut->CenterX = sixty ? 30 : -20;
      cut->CenterY = sixty ? 40 : 10;
      cut->Width = sixty ? 60 : 50;
      cut->Height = sixty ? 60 : 80;
      SetElementAngle(cut, ElementAngle::kRotation, sixty ? 15 : -40);
      e = cut;
    } else if (name == "box" || name == "boxNew" || name == "boxDrag") {
      // One turned box serves three cases: edited with tool 5, offered by tool 11 before any drag,
      // and dragged with tool 11. Its lower right corner is (40, -20) turned by 10 degrees,
      // (42.87, -12.75), plus the centre (15, 25), which gives (57.87, 12.25) for handle 16 in all
      // three.
      e = NewBase(kKindBaseCircle, 15, 25, 80, 40, 10);
      if (name != "box") tool = 11;
    } else if (name == "bounds") {
      e = NewBase(kKindBaseCircle, 0, 0, 100, 100, 0);
      tool = std::stoi(item.substr(item.find('_') + 1));
      // Handle 1 must take this centre as its values. Without a transform (150, 50) lies at view
      // point (320, 70); with one, (112.19, 113.69) is moved by the shift (7, -3) to (119.19,
      // 110.69), which is view point (289.19, 9.31). The height 50 of the first centre is that of
      // the top edge, so tool 21 expects handle 7 to be shown but disabled, and tool 22 expects
      // the same of 3, 4 and 7.
      inspector.centre[0] = kBoundsCentre[real ? 1 : 0][0];
      inspector.centre[1] = kBoundsCentre[real ? 1 : 0][1];
    }
    // An unknown name ends here with a null pointer, which the table test asserts against before
    // it uses the element.
    if (e == nullptr) return nullptr;
    // The transform has to be in place before the outline is stored below, because the outline's
    // bounds are converted to parameter space with it.
    if (real) GiveRealTransform(e);
    if (e->GetLayer() == nullptr) Add(layer, e);
    if (name == "bounds") {
      // The outline in the document; its bounds are kept in the element's
      // parameter space.
      auto curve = Circle(0, 0, 50);
      // The outline is a circle of radius 50 in the document whether or not there is a transform.
      // Without one the parameter bounds run from -50 to 50; with one the inverse transform gives
      // about -73.67 to 51.21 in x, and the bounding handles take their values from those limits.
      GivePaths(e, curve.get(), Pen(1, kPaintStroke, Grey(1), Grey(0)));
    }
    // The element is settled before it is shown, because an element with a recalculation pending
    // gets no handles at all.
    Settle(e);
    inspector.shown = e;
    doc->itsTool = tool;
    return e;
  }

};

// Runs each case of the table through the same pane: build, place, compare the listed handles,
// then require the remaining ones to be hidden. The cases share the pane, the inspector and the
// layer, so state set for one case has to be undone before the next.
TEST_F(HandlePlacementTest, LayoutsAndTransformHandlesMatchTheComputedTable) {
  // The table's x and y hold only for this origin and zoom. A document point (10, 20) becomes (170
  // + 10, 120 - 20) = (180, 100), so with another page size or zoom every row would be off. That
  // is why these checks stop the test at once.
  ASSERT_EQ(pane->itsOriginX, 170);
  ASSERT_EQ(pane->itsOriginY, 120);
  ASSERT_EQ(pane->itsZoom, 100);
  std::map<std::string, std::vector<const Expected*>> cases;
  // The map keeps pointers into the constant table, which outlives it. It also orders the cases by
  // name and not by their position in the table, so boxDrag1 runs just before boxNew0.
  for (const Expected& row : kExpected) cases[row.item].push_back(&row);
  // Whether the placement may be hit.
  auto placedExpected = [](const std::string& item) { return item.rfind("boxNew", 0) == 0 ? 0 : 1; };
  for (const auto& [item, rows] : cases) {
    SCOPED_TRACE(item);
    XElement* e = Build(item);
    ASSERT_NE(e, nullptr);
    if (item.rfind("boxDrag", 0) == 0) {
      // Handle 16 is dragged away from handle 14, which stays put while it
      // is within a pixel of its new place.
      pane->itsCreatingElement = 1;
      // The moving and fixed handles must be set before placing. Handle 14 is preset to (142.73,
      // 81.85), while its computed place is (142.13, 82.25). The gap of (0.6, -0.4) is about 0.72
      // pixels, so the handle must keep its old position, although its values still come from the
      // box corner.
      pane->itsCreationMovingHandle = pane->GetHandle(16);
      pane->itsCreationFixedHandle = pane->GetHandle(14);
      for (const Expected* r : rows)
        if (r->number == 14) pane->GetHandle(14)->x = r->x, pane->GetHandle(14)->y = r->y;
    }
    pane->PlaceHandles();
    // The flag is separate from visibility. For boxNew the tool is a creation tool and no drag is
    // under way, so the flag must be 0 even though the handles are shown and checked below.
    EXPECT_EQ(pane->itsHandlesPlaced, placedExpected(item));
    std::set<int32_t> placed;
    for (const Expected* r : rows) {
      SCOPED_TRACE(r->number);
      placed.insert(r->number);
      const xBooper* h = pane->GetHandle(r->number);
      // The handle was fetched by number, so this is what verifies the exchange of roles, such as
      // handle 18 of the box carrying kind 20.
      EXPECT_EQ(h->kind, r->kind);
      EXPECT_NEAR(h->x, r->x, 1e-9);
      EXPECT_NEAR(h->y, r->y, 1e-9);
      EXPECT_NEAR(h->values[0], r->value1, 1e-9);
      EXPECT_NEAR(h->values[1], r->value2, 1e-9);
      // Angles are compared as plain numbers, without wrapping. A result of -pi where the table
      // says pi fails although it is the same direction, so the sign at the half turn is part of
      // what is expected.
      EXPECT_NEAR(h->extra[0], r->direction1, 1e-9);
      EXPECT_NEAR(h->extra[1], r->direction2, 1e-9);
      EXPECT_EQ(h->shown, r->shown);
      EXPECT_EQ(h->enabled, r->enabled);
    }
    // Everything else hidden, except the direction marker, whose point and
    // vector are the element's own.
    for (int32_t k = 1; k <= kCanvasHandleCount; ++k) {
      // A handle without a row must be hidden, which also catches one left visible by the previous
      // case. Handle 33 is exempt because it depends on the element's own path and is checked
      // separately.
      if (placed.count(k) != 0 || k == 33) continue;
      EXPECT_EQ(pane->GetHandle(k)->shown, 0) << k;
    }
    const xBooper* marker = pane->GetHandle(33);
    // The marker is optional, so it is examined only when shown. Its values are a vector and not a
    // point: its direction must be the angle of that vector.
    if (marker->shown != 0) {
      EXPECT_EQ(marker->kind, 33);
      EXPECT_NEAR(marker->extra[0], SafeAtan2(marker->values[1], marker->values[0]), 1e-12);
    }
    // Without this reset boxNew0, which follows boxDrag1, would run as if a drag were under way
    // and its placement flag would no longer be 0. The current point goes back to -1 for the same
    // reason, since the path cases set it to 0.
    pane->itsCreatingElement = 0;
    pane->itsCreationMovingHandle = pane->itsCreationFixedHandle = nullptr;
    inspector.shown = nullptr;
    inspector.current = -1;
  }
}

TEST_F(HandlePlacementTest, NothingIsPlacedForAZeroExtentALockedOrAPendingElement) {
  XBase* circle = NewBase(kKindBaseCircle, 10, 10, 0, 0, 0);
  Add(layer, circle);
  // The element is left without an outline as well as without width and height, so neither the
  // layout tool nor the bounding tools have anything to measure.
  circle->NewSplineFromPoints(nullptr);
  inspector.shown = circle;
  for (int32_t tool : {5, 6, 21, 24}) {
    doc->itsTool = tool;
    // The flag is set to 1 first, so the 0 checked afterwards must have been written by the
    // placement and cannot be left over from the previous tool.
    pane->itsHandlesPlaced = 1;
    pane->PlaceHandles();
    EXPECT_EQ(pane->itsHandlesPlaced, 0) << tool;
    for (int32_t k = 1; k <= kCanvasHandleCount; ++k) EXPECT_EQ(pane->GetHandle(k)->shown, 0) << tool << " " << k;
  }
  // A box with an extent, but waiting for its recalculation, or on a locked
  // layer.
  circle->Width = circle->Height = 40;
  // This is the control case. With an extent of 40 the same element does get its handles, so the
  // failures that follow can only come from the one condition changed each time.
  doc->itsTool = 5;
  pane->PlaceHandles();
  EXPECT_EQ(pane->itsHandlesPlaced, 1);
  // A pending recalculation alone must clear the flag and hide the centre handle that was just
  // shown. It is cleared again before the layer is locked, so that the two conditions are tested
  // apart.
  circle->NeedsRecalc = 1;
  pane->PlaceHandles();
  EXPECT_EQ(pane->itsHandlesPlaced, 0);
  EXPECT_EQ(pane->GetHandle(11)->shown, 0);
  circle->NeedsRecalc = 0;
  layer->SetLayerEnabled(0);  // locked
  pane->PlaceHandles();
  EXPECT_EQ(pane->itsHandlesPlaced, 0);
  EXPECT_EQ(pane->GetHandle(11)->shown, 0);
  // The layer is unlocked before the inspector is emptied, so the last check depends only on there
  // being no shown element.
  layer->SetLayerEnabled(1);
  // Not shown on this canvas: nothing either.
  inspector.shown = nullptr;
  pane->PlaceHandles();
  EXPECT_EQ(pane->itsHandlesPlaced, 0);
}

TEST_F(HandlePlacementTest, CreationSpiralHidesItsStartAndPathsWithoutACurrentPointShowOnlyTheMarker) {
  XBase* spiral = NewBase(kKindBaseSpiral, 0, 0, 80, 80, 0);
  spiral->RBegin = 5;
  spiral->REnd = 40;
  spiral->Freq = 3;
  Add(layer, spiral);
  inspector.shown = spiral;
  // With creation tool 13 the centre and the end of the spiral are shown but the start handle is
  // not, unlike with tool 5, where all three are.
  doc->itsTool = 13;
  pane->PlaceHandles();
  EXPECT_EQ(pane->itsHandlesPlaced, 0);  // no drag yet
  EXPECT_EQ(pane->GetHandle(11)->shown, 1);
  EXPECT_EQ(pane->GetHandle(35)->shown, 1);
  EXPECT_EQ(pane->GetHandle(34)->shown, 0);
  // A hidden handle is still given its kind. Code that looks for usable handles must therefore
  // test the shown flag and not rely on the kind.
  EXPECT_EQ(pane->GetHandle(34)->kind, 34);
  // Only the creation flag changes here, and that is enough to make the placement valid. Before
  // the drag the handles can be seen, but the placement flag stays 0.
  pane->itsCreatingElement = 1;
  pane->PlaceHandles();
  EXPECT_EQ(pane->itsHandlesPlaced, 1);
  pane->itsCreatingElement = 0;

  auto* path = NewBase(kKindBasePath, 0, 0, 40, 40, 0);
  Add(layer, path);
  for (double x : {0.0, 20.0, 40.0}) {
    const double q[2] = {x, x / 2};
    path->AppendBasePoint(q);
  }
  Settle(path);
  inspector.shown = path;
  inspector.current = -1;
  doc->itsTool = 5;
  pane->PlaceHandles();
  // No current point and no computed full path means there is nothing to place, not even the
  // marker, so the flag is 0.
  EXPECT_EQ(pane->itsHandlesPlaced, 0);
  for (int32_t k = 26; k <= 32; ++k) EXPECT_EQ(pane->GetHandle(k)->shown, 0) << k;
  // With its full path computed it shows the direction marker, and the
  // placement holds.
  auto curve = Circle(0, 0, 20, 8);
  // The full path is built by hand: the curve is set first, then the bounds are computed from it,
  // and only then is the result given to the path. After that the marker alone is enough to set
  // the placement flag.
  auto* full = new SplinePoints(path, 0, kPathKindFullRange, path->itsPaintStyle);
  full->SetMainCurve(curve.get(), true);
  full->UpdateBounds(path, nullptr);
  path->NewSplineFromPoints(full);
  pane->PlaceHandles();
  EXPECT_EQ(pane->itsHandlesPlaced, 1);
  EXPECT_EQ(pane->GetHandle(33)->shown, 1);
  EXPECT_EQ(pane->GetHandle(33)->kind, 33);
  for (int32_t k = 26; k <= 32; ++k) EXPECT_EQ(pane->GetHandle(k)->shown, 0) << k;
  // Past the last point: none either.
  inspector.current = path->GetBasePointCount();
  pane->PlaceHandles();
  EXPECT_EQ(pane->GetHandle(29)->shown, 0);
}

TEST_F(HandlePlacementTest, RangeHandlesSitAtTheCurvesEndsWithTheirParameterPoints) {
  XBase* circle = NewBase(kKindBaseCircle, 20, -10, 60, 60, 25);
  // With a real transform the handle's position and its values no longer describe the same
  // coordinates, so the checks below can tell them apart.
  GiveRealTransform(circle);
  Add(layer, circle);
  inspector.shown = circle;
  // The order matters: tool 6 places handles 12 and 13, then tool 18 runs on the same pane and has
  // to hide them again, because the circle is not a base path.
  for (int32_t tool : {6, 18}) {
    doc->itsTool = tool;
    pane->PlaceHandles();
    if (tool == 18) {
      // Tool 18 takes only base paths.
      EXPECT_EQ(pane->itsHandlesPlaced, 0);
      EXPECT_EQ(pane->GetHandle(12)->shown, 0);
      continue;
    }
    EXPECT_EQ(pane->itsHandlesPlaced, 1);
    for (int32_t k : {12, 13}) {
      SCOPED_TRACE(k);
      const xBooper* h = pane->GetHandle(k);
      EXPECT_EQ(h->kind, k);
      EXPECT_EQ(h->shown, 1);
      double out[4];
      // The expected position comes from the element's own curve, at parameter 0 for handle 12 and
      // 1 for handle 13, and only the first two results are used as the point. Converting it to
      // view coordinates must give the handle's place.
      circle->EvaluateCurve(out, kSidePlain, nullptr, k == 12 ? 0 : 1);
      double vx = 0, vy = 0;
      pane->DocumentToView(&vx, &vy, out[0], out[1]);
      EXPECT_NEAR(h->x, vx, 1e-9);
      EXPECT_NEAR(h->y, vy, 1e-9);
      // The values are checked by going forward: applying the real transform to them must return
      // the point on the curve. This shows that they hold the point from before the transform,
      // without repeating the inverse formula here.
      double back[2] = {h->values[0], h->values[1]};
      circle->ApplyRealTransform(back, nullptr);
      EXPECT_NEAR(back[0], out[0], 1e-9);
      EXPECT_NEAR(back[1], out[1], 1e-9);
      // The direction must be a real angle. -100 would mean that none was found at the curve's
      // end.
      EXPECT_NE(h->extra[0], -100);
    }
    for (int32_t k = 1; k <= kCanvasHandleCount; ++k) {
      if (k == 12 || k == 13 || k == 33) continue;
      EXPECT_EQ(pane->GetHandle(k)->shown, 0) << k;
    }
  }
}

TEST_F(HandlePlacementTest, TileSetHandlesMirrorTheCornerKindsAndHideACoincidentRotationCentre) {
  auto* cut = new XCut();
  cut->SetKindCode(kKindCutSquare);
  cut->CenterX = 10;
  cut->CenterY = 20;
  cut->Width = cut->Height = 30;
  cut->TilesCenterTypeX = cut->TilesCenterTypeY = 1;
  Add(layer, cut);
  Settle(cut);
  inspector.shown = cut;
  // Entry k - 1 is the kind carried by handle k, so handle 3 carries 5, handle 6 carries 3, and 7
  // and 10 exchange kinds. The numbering is the same as in the bounds rows of the table.
  const int32_t kinds[] = {1, 2, 5, 6, 4, 3, 10, 8, 9, 7};
  for (int32_t tool : {21, 22, 24}) {
    SCOPED_TRACE(tool);
    doc->itsTool = tool;
    pane->PlaceHandles();
    EXPECT_EQ(pane->itsHandlesPlaced, 1);
    for (int32_t k = 1; k <= 10; ++k) EXPECT_EQ(pane->GetHandle(k)->kind, kinds[k - 1]) << k;
    EXPECT_EQ(pane->GetHandle(2)->shown, 1);
    // The rotation centre is the set's centre: handle 1 is covered by 2.
    EXPECT_TRUE(pane->GetHandle(1)->HasSameValues(pane->GetHandle(2)));
    EXPECT_EQ(pane->GetHandle(1)->shown, 0);
    // The corners are the set's corners, (xmin, ymin) carrying kind 5.
    const double w = cut->GetXCutSetWidth(), h = cut->GetXCutSetHeight();
    const xBooper* c2 = pane->GetHandle(2);
    // The set's corners run the other way in y from an element's bounds. Here handle 3 has the
    // lower y and handle 6 the higher one, while in bounds0 handle 3 is (-50, 50) and handle 6 is
    // (-50, -50). The kinds stay the same, so a change to one branch must not be copied blindly to
    // the other.
    EXPECT_NEAR(pane->GetHandle(3)->values[0], c2->values[0] - w / 2, 1e-9);
    EXPECT_NEAR(pane->GetHandle(3)->values[1], c2->values[1] - h / 2, 1e-9);
    EXPECT_NEAR(pane->GetHandle(6)->values[0], c2->values[0] - w / 2, 1e-9);
    EXPECT_NEAR(pane->GetHandle(6)->values[1], c2->values[1] + h / 2, 1e-9);
    for (int32_t k = 3; k <= 10; ++k) EXPECT_EQ(pane->GetHandle(k)->shown, 1) << k;
    if (tool == 24) {
      // With tool 24 the direction does not depend on which corner or edge it is: all eight
      // handles have a half turn, as in the bounds rows for that tool.
      for (int32_t k = 3; k <= 10; ++k) EXPECT_DOUBLE_EQ(pane->GetHandle(k)->extra[0], M_PI) << k;
    }
    if (tool == 22) {
      // With tool 22 the directions run along the edges: handles 7 and 9 sit on horizontal edges
      // and point to pi and 0, handles 8 and 10 sit on vertical ones and point to -pi/2 and pi/2.
      EXPECT_DOUBLE_EQ(pane->GetHandle(7)->extra[0], M_PI);
      EXPECT_DOUBLE_EQ(pane->GetHandle(8)->extra[0], -M_PI / 2);
      EXPECT_DOUBLE_EQ(pane->GetHandle(9)->extra[0], 0);
      EXPECT_DOUBLE_EQ(pane->GetHandle(10)->extra[0], M_PI / 2);
    }
  }
  // An element without an outline has no bounds: no bounding handles.
  XBase* bare = NewBase(kKindBaseCircle, 0, 0, 50, 50, 0);
  Add(layer, bare);
  // The previous loop left handle 2 visible, so the checks below also show that a placement
  // without bounds clears what was there.
  inspector.shown = bare;
  doc->itsTool = 23;
  pane->PlaceHandles();
  EXPECT_EQ(pane->itsHandlesPlaced, 0);
  EXPECT_EQ(pane->GetHandle(2)->shown, 0);
}

// The handle tools press the placed handle under the mouse (by the handle's
// number, whatever kind it carries) instead of selecting.
TEST_F(HandlePlacementTest, HandleToolsPressThePlacedHandleUnderTheMouse) {
  XBase* circle = NewBase(kKindBaseCircle, 0, 0, 80, 40, 0);
  Add(layer, circle);
  // The outline deliberately differs from the layout box: the box is 80 by 40, so its corner is
  // (40, 20), while the circle of radius 40 has its bounds corner at (40, 40). The two presses
  // below can therefore tell which of the two a tool uses.
  GivePaths(circle, Circle(0, 0, 40).get(), Pen(1, kPaintStroke, Grey(1), Grey(0)));
  Settle(circle);
  inspector.shown = circle;
  // Mouse points are in frame coordinates, so document points have to be converted with the
  // current scroll and zoom before they are pressed.
  auto frameOf = [&](double x, double y) {
    IntPoint p;
    pane->DocumentToFramePoint(&p, x, y);
    return p;
  };
  doc->itsTool = 5;
  // Handle 15 sits at the top-right corner carrying kind 14.
  ASSERT_TRUE(pane->BeginTracking(frameOf(40, 20), nullptr));
  // The test does not call PlaceHandles() itself, so the press has to find handles that are laid
  // out for the current tool. The result is compared by handle number, and the kind is checked
  // separately.
  EXPECT_EQ(pane->itsDraggedHandle, pane->GetHandle(15));
  EXPECT_EQ(pane->GetHandle(15)->kind, 14);
  // The drag is ended where it began, so the element keeps its shape and the next press starts
  // with no drag under way.
  pane->EndTracking(frameOf(40, 20), nullptr, false);
  // Tool 21: handle 4 at the bounds' (xmax, ymax) carrying kind 6.
  doc->itsTool = 21;
  // The transform centre is put in the middle of the bounds, 40 units from the corner in both
  // directions, so handle 1 does not lie on top of handle 4.
  inspector.centre[0] = inspector.centre[1] = 0;
  ASSERT_TRUE(pane->BeginTracking(frameOf(40, 40), nullptr));
  EXPECT_EQ(pane->itsDraggedHandle, pane->GetHandle(4));
  EXPECT_EQ(pane->GetHandle(4)->kind, 6);
  pane->EndTracking(frameOf(40, 40), nullptr, false);
}

// A line cut may reach anywhere: its handles' area is the whole visible
// area, and nothing else is added.
TEST_F(HandlePlacementTest, ALineCutsHandleAreaIsTheVisibleArea) {
  auto* cut = new XCut();
  cut->SetKindCode(kKindCutLine);
  cut->Width = cut->Height = 40;
  cut->LineDefinedAs = 0;
  Add(layer, cut);
  Settle(cut);
  inspector.shown = cut;
  doc->itsTool = 5;
  // The handles must be placed before their area is asked for, and the assertion stops the test if
  // they are not.
  pane->PlaceHandles();
  ASSERT_EQ(pane->itsHandlesPlaced, 1);
  IntRect aperture;
  pane->GetAperture(&aperture);
  // The aperture is converted to panorama coordinates, so that it can be compared with the
  // handles' area.
  const IntRect visible = pane->FrameToPanoramaRect(aperture);
  // The rectangle starts far larger than the view. If the call merely extended what it was given,
  // the result would stay at 5000, so equality below proves that the old contents are replaced.
  IntRect r{-5000, -5000, 5000, 5000};
  pane->GetHandlesArea(&r);
  EXPECT_EQ(r.top, visible.top);
  EXPECT_EQ(r.left, visible.left);
  EXPECT_EQ(r.bottom, visible.bottom);
  EXPECT_EQ(r.right, visible.right);
}

}  // namespace
