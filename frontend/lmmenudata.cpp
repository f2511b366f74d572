// The menus of the game as data: the plates with their contents, the
// selectors that arrange them, the framed panels and the message windows.
#include "frontend/lmmenu.h"

#include <array>

namespace {

// Offset from the plate's top left corner, in the same units as the str_offset of the contents
// records it is copied into.
constexpr DVECTOR kText = {10, 14};  // where most plates put their text

// Builds one plate around a contents record. The plate keeps only the addresses of para and fcol,
// so both must live as long as the plate does, and fcol must point at two colours (not selected,
// selected).
template <class P>
PLATE_INFO plate(int form, LM_PLATE_FUNC dc, P* para, LMCOLOR* fcol = FontColor_0) {
  // The empty braces zero the rest of the record, so a new plate starts not raised, not poppable,
  // and with status 0, which is PL_STATUS_IN.
  PLATE_INFO p{};
  p.disp_flag = 1;
  p.form_no = static_cast<u8>(form);
  p.fcol = fcol;
  p.dp_func = lmTD_Draw_Plate_Std;
  p.dc_func = dc;
  // The type of the record is lost here. Nothing checks that dc reads the same PARA_DC_* layout
  // that para points at, so the two arguments must be changed together.
  p.dc_para = static_cast<void*>(para);
  return p;
}

// Makes N text records whose string numbers run on from first_str: std_paras<2>(STR_TITLE_00)
// yields STR_TITLE_00 and STR_TITLE_00 + 1. It fits only texts that are consecutive in the string
// table and in menu order; other menus spell their numbers out.
template <size_t N>
std::array<PARA_DC_STD, N> std_paras(int first_str) {
  std::array<PARA_DC_STD, N> a{};
  for (size_t i = 0; i < N; ++i) a[i] = {kText, first_str + static_cast<s32>(i)};
  return a;
}

// Pairs plate i with paras[i], all with one form, one contents function and the default
// FontColor_0. The records are taken by reference because the plates point into that array;
// passing a temporary or a local array would leave them dangling. The returned plates can be
// copied freely, since nothing in them points back at themselves.
template <size_t N, class P>
std::array<PLATE_INFO, N> plates_of(int form, LM_PLATE_FUNC dc, std::array<P, N>& paras) {
  std::array<PLATE_INFO, N> a{};
  for (size_t i = 0; i < N; ++i) a[i] = plate(form, dc, &paras[i]);
  return a;
}

}  // namespace

// Element 0 is the colour of a plate that is not selected and element 1 of the selected one. Both
// tables share the selected colour and differ only in element 0.
LMCOLOR FontColor_0[2] = {{70, 35, 10, 128}, {50, 27, 10, 128}};
LMCOLOR FontColor_1[2] = {{75, 50, 25, 128}, {50, 27, 10, 128}};

// ---- contents parameters and plates -------------------------------------

std::array<PARA_DC_STD, 2> ParaDcStd_Ttl = std_paras<2>(STR_TITLE_00);
std::array<PLATE_INFO, 2> PlateInfo_Ttl = plates_of(FORM_NORMAL, lmTD_Draw_Contents_Std, ParaDcStd_Ttl);

// Fil_00 - 03 list files from their own string records (empty until the
// file screens fill them); Fil_04 - 05 answer yes and no; Fil_06 - 09 are
// the data slots.
std::array<PARA_DC_EX2, 4> ParaDcEx2_Fil = [] {
  std::array<PARA_DC_EX2, 4> a{};
  for (auto& p : a) {
    p.str_offset = kText;
    // Only element 0 gets a value. The other nine stay 0 from the initialisation above.
    p.str_array[0] = FONT_JS;
  }
  return a;
}();
std::array<PARA_DC_STD, 2> ParaDcStd_Fil_YesNo = std_paras<2>(STR_COMMON_00);
std::array<PARA_DC_STD, 4> ParaDcStd_Fil_Data = std_paras<4>(STR_DATA_00);
// The plate lists further down pick from this array by bare index (0 to 3, 4 to 5, 6 to 9), so
// moving a group here means changing those lists too.
std::array<PLATE_INFO, 10> PlateInfo_Fil = [] {
  std::array<PLATE_INFO, 10> a{};
  for (int i = 0; i < 4; ++i) a[i] = plate(FORM_LONG, lmTD_Draw_Contents_Fil, &ParaDcEx2_Fil[i]);
  for (int i = 0; i < 2; ++i) a[4 + i] = plate(FORM_NORMAL, lmTD_Draw_Contents_Std, &ParaDcStd_Fil_YesNo[i]);
  for (int i = 0; i < 4; ++i) a[6 + i] = plate(FORM_LONG, lmTD_Draw_Contents_Std, &ParaDcStd_Fil_Data[i]);
  return a;
}();

// The nine option plates are split by position later: 0 to 3 for the top menu, 4 to 5 for the pad,
// 6 to 8 for sound.
std::array<PARA_DC_STD, 9> ParaDcStd_Opt = std_paras<9>(STR_OPTION_00);
std::array<PLATE_INFO, 9> PlateInfo_Opt = plates_of(FORM_LONG, lmTD_Draw_Contents_Std, ParaDcStd_Opt);

// Controller explanations: a button mark at the left, the text beside it.
std::array<PARA_DC_GIM, 11> ParaDcGim_Etc = [] {
  std::array<PARA_DC_GIM, 11> a{};
  // The text number rises with i, but the picture number wraps after eight: plates 8, 9 and 10 use
  // the pictures of plates 0, 1 and 2 again. The text starts at x 42 to leave room for the picture
  // placed at x 6.
  for (int i = 0; i < 11; ++i) a[i] = {{42, 14}, STR_ETC_01 + i, {6, 4}, GIM_SEL0100 + i % 8};
  return a;
}();
std::array<PLATE_INFO, 11> PlateInfo_Etc = plates_of(FORM_PADEXP, lmTD_Draw_Contents_Gim, ParaDcGim_Etc);

// The world map's vision list (Wmp_00 - 18) and its menu (Wmp_20 - 22).
std::array<PARA_DC_EX0, 19> ParaDcEx0_Stt = std_paras<19>(STR_STAGE_00);
std::array<PLATE_INFO, 19> PlateInfo_Wmp = [] {
  std::array<PLATE_INFO, 19> a{};
  for (int i = 0; i < 19; ++i) {
    // Plates 8, 9 and 18 take the _EX forms. The condition is repeated in the colour argument
    // below, so a plate added to one test has to be added to the other.
    const int form = i == 18 ? FORM_NARROWx2_EX : i == 8 || i == 9 ? FORM_NARROW_EX : FORM_NARROW;
    a[i] =
        plate(form, lmTD_Draw_Contents_Stt, &ParaDcEx0_Stt[i], i == 8 || i == 9 || i == 18 ? FontColor_1 : FontColor_0);
  }
  return a;
}();
std::array<PARA_DC_STD, 3> ParaDcStd_WmpMenu = std_paras<3>(STR_MAP_00);
std::array<PLATE_INFO, 3> PlateInfo_WmpMenu = plates_of(FORM_NORMAL, lmTD_Draw_Contents_Std, ParaDcStd_WmpMenu);

// Pause (Gam_00 - 02, the rematch pause's third item Gam_03) and vision
// over (Gam_04 - 05).
std::array<PARA_DC_STD, 6> ParaDcStd_Gam = [] {
  std::array<PARA_DC_STD, 6> a{};
  // STR_PAUSE_02 stands twice on purpose of the lists below: plates 2 and 3 show the same text but
  // are separate records, and Plates_Gam_Pause takes plate 2 where Plates_Mom_Pause takes plate 3.
  const s32 str[6] = {STR_MAP_00, STR_PAUSE_00, STR_PAUSE_02, STR_PAUSE_02, STR_OVER_00, STR_OVER_01};
  for (int i = 0; i < 6; ++i) a[i] = {kText, str[i]};
  return a;
}();
std::array<PLATE_INFO, 6> PlateInfo_Gam = plates_of(FORM_NORMAL, lmTD_Draw_Contents_Std, ParaDcStd_Gam);

// The house menu (Mom_00 - 03) and the rematch list (Mom_04 - 09).
// The house menu's items: rematches, music, theater, gallery.
std::array<PARA_DC_STD, 4> ParaDcStd_Mom = {
    {{kText, STR_ZEZORA_01}, {kText, STR_ZEZORA_03}, {kText, STR_ZEZORA_02}, {kText, STR_ZEZORA_04}}};
// std_paras serves here because PARA_DC_EX1 is an alias of PARA_DC_STD.
std::array<PARA_DC_EX1, 6> ParaDcEx1_Gjk = std_paras<6>(STR_BOSS_00);
// Both halves use the same form; what differs is the contents function. Plates_Mom_Top starts at 0
// and Plates_Mom_Vediv at 4, matching the split here.
std::array<PLATE_INFO, 10> PlateInfo_Mom = [] {
  std::array<PLATE_INFO, 10> a{};
  for (int i = 0; i < 4; ++i) a[i] = plate(FORM_VERYLONG, lmTD_Draw_Contents_Std, &ParaDcStd_Mom[i]);
  for (int i = 0; i < 6; ++i) a[4 + i] = plate(FORM_VERYLONG, lmTD_Draw_Contents_Gjk, &ParaDcEx1_Gjk[i]);
  return a;
}();

// The theater: 25 scene groups (Pup_00 - 24), then the scenes of every
// group in order (Pup_25 - 87), each naming its scene.
std::array<PARA_DC_STD, 25> ParaDcStd_Pup = std_paras<25>(STR_PUPPET_00);
// Each scene plate carries a pair of scene-table rows (the second 0 unless
// the plate replays two scenes); the first is the one played.
constexpr s32 kPupRows[63][2] = {
    {1, 0},  {3, 0},   {4, 0},  {6, 0},  {11, 0}, {26, 0}, {36, 0}, {46, 0}, {7, 0},  {8, 0},   {9, 0},
    {10, 0}, {12, 0},  {24, 0}, {25, 0}, {13, 0}, {14, 0}, {15, 0}, {16, 0}, {17, 0}, {18, 19}, {20, 0},
    {21, 0}, {22, 23}, {27, 0}, {32, 0}, {33, 0}, {28, 0}, {29, 0}, {30, 0}, {31, 0}, {34, 0},  {35, 0},
    {37, 0}, {38, 0},  {39, 0}, {40, 0}, {41, 0}, {42, 0}, {43, 0}, {44, 0}, {45, 0}, {47, 0},  {51, 0},
    {53, 0}, {56, 0},  {57, 0}, {58, 0}, {59, 0}, {61, 0}, {62, 0}, {63, 0}, {64, 0}, {65, 0},  {66, 0},
    {67, 0}, {68, 0},  {69, 0}, {70, 0}, {71, 0}, {72, 0}, {73, 0}, {74, 0},
};
std::array<PARA_DC_EX3, 63> ParaDcEx3_Pup = [] {
  std::array<PARA_DC_EX3, 63> a{};
  // Text and scene rows advance together, so row i of kPupRows must describe string STR_PUPPET_02
  // + i. For i = 20 the record holds the pair {18, 19}, and it ends up on plate 25 + 20 = 45.
  for (int i = 0; i < 63; ++i) a[i] = {kText, STR_PUPPET_02 + i, {kPupRows[i][0], kPupRows[i][1]}};
  return a;
}();
// Scene plate i sits at 25 + i, the offset that Plates_Pup_Group starts from.
std::array<PLATE_INFO, 88> PlateInfo_Pup = [] {
  std::array<PLATE_INFO, 88> a{};
  for (int i = 0; i < 25; ++i) a[i] = plate(FORM_VERYLONG, lmTD_Draw_Contents_Std, &ParaDcStd_Pup[i]);
  for (int i = 0; i < 63; ++i) a[25 + i] = plate(FORM_VERYLONG, lmTD_Draw_Contents_Tht, &ParaDcEx3_Pup[i]);
  return a;
}();

// The title menu over the cloud sky: the two places.
std::array<PARA_DC_STD, 2> ParaDcStd_Tri = {{{kText, STR_CHIMEI_00}, {kText, STR_CHIMEI_03}}};
std::array<PLATE_INFO, 2> PlateInfo_Tri = plates_of(FORM_NARROW, lmTD_Draw_Contents_Std, ParaDcStd_Tri);

// The groups add up to LM_PLATE_NUM: 2 + 10 + 9 + 11 + 19 + 3 + 6 + 10 + 88 + 2 = 160. One entry
// too many fails to compile, but one too few only leaves a null pointer at the end, so count again
// when a group changes size. P10 writes out ten addresses starting at index F.
PLATE_INFO* const AllPlates[LM_PLATE_NUM] = {
    &PlateInfo_Ttl[0],      &PlateInfo_Ttl[1],
#define P10(G, F) \
  &G[F], &G[F + 1], &G[F + 2], &G[F + 3], &G[F + 4], &G[F + 5], &G[F + 6], &G[F + 7], &G[F + 8], &G[F + 9]
    P10(PlateInfo_Fil, 0),  &PlateInfo_Opt[0],      &PlateInfo_Opt[1],      &PlateInfo_Opt[2],
    &PlateInfo_Opt[3],      &PlateInfo_Opt[4],      &PlateInfo_Opt[5],      &PlateInfo_Opt[6],
    &PlateInfo_Opt[7],      &PlateInfo_Opt[8],      P10(PlateInfo_Etc, 0),  &PlateInfo_Etc[10],
    P10(PlateInfo_Wmp, 0),  &PlateInfo_Wmp[10],     &PlateInfo_Wmp[11],     &PlateInfo_Wmp[12],
    &PlateInfo_Wmp[13],     &PlateInfo_Wmp[14],     &PlateInfo_Wmp[15],     &PlateInfo_Wmp[16],
    &PlateInfo_Wmp[17],     &PlateInfo_Wmp[18],     &PlateInfo_WmpMenu[0],  &PlateInfo_WmpMenu[1],
    &PlateInfo_WmpMenu[2],  &PlateInfo_Gam[0],      &PlateInfo_Gam[1],      &PlateInfo_Gam[2],
    &PlateInfo_Gam[3],      &PlateInfo_Gam[4],      &PlateInfo_Gam[5],      P10(PlateInfo_Mom, 0),
    P10(PlateInfo_Pup, 0),  P10(PlateInfo_Pup, 10), P10(PlateInfo_Pup, 20), P10(PlateInfo_Pup, 30),
    P10(PlateInfo_Pup, 40), P10(PlateInfo_Pup, 50), P10(PlateInfo_Pup, 60), P10(PlateInfo_Pup, 70),
    &PlateInfo_Pup[80],     &PlateInfo_Pup[81],     &PlateInfo_Pup[82],     &PlateInfo_Pup[83],
    &PlateInfo_Pup[84],     &PlateInfo_Pup[85],     &PlateInfo_Pup[86],     &PlateInfo_Pup[87],
#undef P10
    &PlateInfo_Tri[0],      &PlateInfo_Tri[1],
};

// ---- the plate lists of the selectors -----------------------------------

namespace {

// A list holds pointers, not plates. A plate in two lists is one record, so a flag or status
// written through one list is seen through the other.
template <size_t N>
using PlateList = std::array<EEPtr<PLATE_INFO>, N>;

// Picks plates in any order, which becomes their order in the menu. The indices count within the
// given group, not within AllPlates, and are not checked against its size. N comes from the length
// of the braced list.
template <size_t N, size_t M>
PlateList<N> list_of(std::array<PLATE_INFO, M>& group, const int (&idx)[N]) {
  PlateList<N> l{};
  for (size_t i = 0; i < N; ++i) l[i] = &group[static_cast<size_t>(idx[i])];
  return l;
}

// Takes N neighbouring plates, beginning at first. N has to be written at the call because no
// argument reveals it, and first + N must not pass the end of the group.
template <size_t N, size_t M>
PlateList<N> run_of(std::array<PLATE_INFO, M>& group, int first) {
  PlateList<N> l{};
  for (size_t i = 0; i < N; ++i) l[i] = &group[first + i];
  return l;
}

// Shared by SELECT_WIN_YESNO, which sets the two side by side, and SELECT_FIL_CONFIRM, which
// stacks them.
PlateList<2> Plates_Win_YesNo = list_of(PlateInfo_Fil, {4, 5});
PlateList<2> Plates_Ttl_Menu = run_of<2>(PlateInfo_Ttl, 0);
PlateList<4> Plates_Fil_MakeSel = run_of<4>(PlateInfo_Fil, 0);
// The same four plate records as Plates_Fil_MakeSel, so the two selectors also share the contents
// and state of those plates.
PlateList<4> Plates_Fil_FileSel = run_of<4>(PlateInfo_Fil, 0);
PlateList<4> Plates_Fil_DataSel = run_of<4>(PlateInfo_Fil, 6);
PlateList<4> Plates_Opt_Top = run_of<4>(PlateInfo_Opt, 0);
PlateList<2> Plates_Opt_Pad = run_of<2>(PlateInfo_Opt, 4);
// SELECT_OPT_SOUND0 uses all three; SELECT_OPT_SOUND1 uses the same list with a count of 2 and so
// leaves out the last.
PlateList<3> Plates_Opt_Sound = run_of<3>(PlateInfo_Opt, 6);
// Plate 1 of this group recurs in the lists PadExp0 to PadExp4, so changing that record changes
// the screens using any of them.
PlateList<1> Plates_Etc_PadExp0 = list_of(PlateInfo_Etc, {1});
PlateList<2> Plates_Etc_PadExp1 = list_of(PlateInfo_Etc, {0, 1});
PlateList<2> Plates_Etc_PadExp2 = list_of(PlateInfo_Etc, {2, 1});
PlateList<2> Plates_Etc_PadExp3 = list_of(PlateInfo_Etc, {3, 1});
PlateList<6> Plates_Etc_PadExp4 = list_of(PlateInfo_Etc, {4, 7, 6, 8, 5, 1});
PlateList<2> Plates_Etc_PadExp5 = list_of(PlateInfo_Etc, {9, 10});
PlateList<19> Plates_Wmp_Status = run_of<19>(PlateInfo_Wmp, 0);
PlateList<3> Plates_Wmp_Menu = run_of<3>(PlateInfo_WmpMenu, 0);
PlateList<3> Plates_Gam_Pause = list_of(PlateInfo_Gam, {0, 1, 2});
PlateList<3> Plates_Mom_Pause = list_of(PlateInfo_Gam, {0, 1, 3});
PlateList<2> Plates_Gam_VOver = list_of(PlateInfo_Gam, {4, 5});
PlateList<4> Plates_Mom_Top = run_of<4>(PlateInfo_Mom, 0);
PlateList<6> Plates_Mom_Vediv = run_of<6>(PlateInfo_Mom, 4);
PlateList<25> Plates_Pup_Top = run_of<25>(PlateInfo_Pup, 0);
// The groups' lists one after the other: group g starts at kPupGroupFirst[g].
PlateList<63> Plates_Pup_Group = run_of<63>(PlateInfo_Pup, 25);
PlateList<2> Plates_Tri_TtlMenu = run_of<2>(PlateInfo_Tri, 0);

// Scenes per group, in the order of the scene plates. The sum must stay 63, the length of
// Plates_Pup_Group, and no size may exceed 6, because every group selector uses the six-entry
// LineOffset_Theater and Delay_Theater.
constexpr s8 kPupGroupSize[25] = {1, 2, 5, 2, 2, 3, 6, 3, 3, 3, 1, 2, 2, 2, 2, 3, 2, 1, 2, 2, 6, 2, 1, 4, 1};

// ---- offsets and delays --------------------------------------------------

s16 LineOffset_Win[] = {0}, LineOffset_Ttl[] = {0}, LineOffset_PadExp0[] = {0}, LineOffset_VOver[] = {0},
    LineOffset_TriTtl[] = {0};
// One entry per line, so an array needs at least as many entries as num_plate_vert of each
// selector using it. Shorter menus may borrow a longer array: SELECT_OPT_PAD has two lines and
// needs only 0 and 60.
s16 LineOffset_Fil[] = {0, 60, 120, 180}, LineOffset_Opt[] = {0, 60, 120, 180}, LineOffset_MomTop[] = {0, 60, 120, 180};
s16 LineOffset_PadExp1[] = {0, 40};
s16 LineOffset_Status[] = {0, 32, 64, 96, 128, 160, 192, 224, 256, 288};
s16 LineOffset_WmpMenu[] = {0, 60, 120}, LineOffset_Pause[] = {0, 60, 120};
s16 LineOffset_Vediv[] = {0, 60, 120, 180, 240, 300}, LineOffset_Theater[] = {0, 60, 120, 180, 240, 300};

// These count visible rows, meaning columns that stand side by side on the screen, so menus with
// two plates next to each other have two entries.
s16 RowOffset_Win[] = {0, 184}, RowOffset_Ttl[] = {0, 160}, RowOffset_PadExp1[] = {0, 120};
s16 RowOffset_PadExp3[] = {0, 118, 236, 0, 118, 236}, RowOffset_VOver[] = {0, 200}, RowOffset_TriTtl[] = {0, 272};
// A single 0 is enough when one row shows at a time. That includes the paged menus: the status
// list has two rows and the theater five, but num_plate_hori is 1 for both.
s16 RowOffset_Fil[] = {0}, RowOffset_Opt[] = {0}, RowOffset_PadExp0[] = {0}, RowOffset_PadExp2[] = {0},
    RowOffset_Status[] = {0}, RowOffset_WmpMenu[] = {0}, RowOffset_Pause[] = {0}, RowOffset_MomTop[] = {0},
    RowOffset_Vediv[] = {0}, RowOffset_Theater[] = {0};

// One entry per visible plate, that is num_plate_vert times num_plate_hori. Rising values stagger
// the plates in list order.
s16 Delay_Win[] = {0, 8}, Delay_Ttl[] = {0, 8};
s16 Delay_Fil[] = {0, 3, 6, 9}, Delay_Opt[] = {0, 3, 6, 9};
// All equal, so these plates are not staggered. Six entries cover the largest user,
// SELECT_ETC_PADEXP5, with 2 lines by 3 rows.
s16 Delay_PadExp[] = {0, 0, 0, 0, 0, 0};
// Ten entries for the ten plates of a full page, with steps alternating between 1 and 2.
s16 Delay_Status[] = {0, 1, 3, 4, 6, 7, 9, 10, 12, 13};
s16 Delay_WmpMenu[] = {0, 2, 4}, Delay_Pause[] = {0, 2, 4};
s16 Delay_VOver[] = {0, 9}, Delay_MomTop[] = {0, 2, 4, 6, 8}, Delay_TriTtl[] = {0, 16};
s16 Delay_Vediv[] = {0, 3, 6, 9, 12, 15}, Delay_Theater[] = {0, 3, 6, 9, 12, 15};

// Fills a selector's layout and leaves position and animation counters at 0. The numbers must
// agree: rows is all divided by vert, rounded up, and hori is how many of those rows show at once.
// The status list has 19 plates at 10 per row, giving 2 rows with 1 visible. Nothing here checks
// this, or that all fits the list.
template <size_t N>
SELECT_INFO sel(DVECTOR base, int all, int vert, int hori, int rows, s16* line, s16* row, s16* delay,
                PlateList<N>& plates, DVECTOR mark_l = {0, 0}, DVECTOR mark_r = {0, 0}) {
  SELECT_INFO s{};
  s.base = base;
  s.mark_L = mark_l;
  s.mark_R = mark_r;
  // The counts are stored as s8, so none may exceed 127.
  s.num_plate_all = static_cast<s8>(all);
  s.num_plate_vert = static_cast<s8>(vert);
  s.num_plate_hori = static_cast<s8>(hori);
  s.num_row = static_cast<s8>(rows);
  s.line_offset = line;
  s.row_offset = row;
  s.delay = delay;
  // Stores the address of the list's first element, so the list must outlive the selector. The
  // offset and delay arrays are kept by address as well.
  s.plates = plates.data();
  s.dm_func = lmTD_Draw_Mark_Std;
  return s;
}

// Entries are placed by their SELECT_* number, so the order of the statements is free, but a
// number without a statement would keep an all-zero selector.
std::array<SELECT_INFO, SELECT_NUM> make_selectors() {
  std::array<SELECT_INFO, SELECT_NUM> t{};
  t[SELECT_WIN_YESNO] = sel({168, 280}, 2, 1, 2, 2, LineOffset_Win, RowOffset_Win, Delay_Win, Plates_Win_YesNo);
  t[SELECT_TTL_MENU] = sel({180, 318}, 2, 1, 2, 2, LineOffset_Ttl, RowOffset_Ttl, Delay_Ttl, Plates_Ttl_Menu);
  t[SELECT_FIL_MAKESEL] = sel({36, 156}, 4, 4, 1, 1, LineOffset_Fil, RowOffset_Fil, Delay_Fil, Plates_Fil_MakeSel);
  t[SELECT_FIL_CONFIRM] = sel({36, 156}, 2, 2, 1, 1, LineOffset_Fil, RowOffset_Fil, Delay_Fil, Plates_Win_YesNo);
  t[SELECT_FIL_FILESEL] = sel({36, 156}, 4, 4, 1, 1, LineOffset_Fil, RowOffset_Fil, Delay_Fil, Plates_Fil_FileSel);
  t[SELECT_FIL_DATASEL] = sel({36, 156}, 4, 4, 1, 1, LineOffset_Fil, RowOffset_Fil, Delay_Fil, Plates_Fil_DataSel);
  t[SELECT_OPT_TOP] = sel({36, 156}, 4, 4, 1, 1, LineOffset_Opt, RowOffset_Opt, Delay_Opt, Plates_Opt_Top);
  t[SELECT_OPT_PAD] = sel({36, 156}, 2, 2, 1, 1, LineOffset_Opt, RowOffset_Opt, Delay_Opt, Plates_Opt_Pad);
  t[SELECT_OPT_SOUND0] = sel({36, 156}, 3, 3, 1, 1, LineOffset_Opt, RowOffset_Opt, Delay_Opt, Plates_Opt_Sound);
  t[SELECT_OPT_SOUND1] = sel({36, 156}, 2, 2, 1, 1, LineOffset_Opt, RowOffset_Opt, Delay_Opt, Plates_Opt_Sound);
  t[SELECT_ETC_PADEXP0] =
      sel({505, 400}, 1, 1, 1, 1, LineOffset_PadExp0, RowOffset_PadExp0, Delay_PadExp, Plates_Etc_PadExp0);
  t[SELECT_ETC_PADEXP1] =
      sel({385, 400}, 2, 1, 2, 2, LineOffset_PadExp0, RowOffset_PadExp1, Delay_PadExp, Plates_Etc_PadExp1);
  t[SELECT_ETC_PADEXP2] =
      sel({385, 400}, 2, 1, 2, 2, LineOffset_PadExp0, RowOffset_PadExp1, Delay_PadExp, Plates_Etc_PadExp2);
  // From here the list numbers trail the selector numbers by one: this selector reuses the list of
  // PADEXP0 at another height, PADEXP4 uses Plates_Etc_PadExp3, and so on.
  t[SELECT_ETC_PADEXP3] =
      sel({505, 268}, 1, 1, 1, 1, LineOffset_PadExp0, RowOffset_PadExp2, Delay_PadExp, Plates_Etc_PadExp0);
  t[SELECT_ETC_PADEXP4] =
      sel({385, 400}, 2, 1, 2, 2, LineOffset_PadExp0, RowOffset_PadExp1, Delay_PadExp, Plates_Etc_PadExp3);
  // The one controller screen with two lines: three rows 118 apart, each holding two plates 40
  // apart.
  t[SELECT_ETC_PADEXP5] =
      sel({272, 360}, 6, 2, 3, 3, LineOffset_PadExp1, RowOffset_PadExp3, Delay_PadExp, Plates_Etc_PadExp4);
  t[SELECT_ETC_PADEXP6] =
      sel({385, 400}, 2, 1, 2, 2, LineOffset_PadExp0, RowOffset_PadExp1, Delay_PadExp, Plates_Etc_PadExp5);
  // The arrow positions are relative to base, so the left one lands at (40 - 28, 78 + 144) = (12,
  // 222) and the right one at (284, 222).
  t[SELECT_WMP_STATUS] = sel({40, 78}, 19, 10, 1, 2, LineOffset_Status, RowOffset_Status, Delay_Status,
                             Plates_Wmp_Status, {-28, 144}, {244, 144});
  t[SELECT_WMP_MENU] =
      sel({260, 170}, 3, 3, 1, 1, LineOffset_WmpMenu, RowOffset_WmpMenu, Delay_WmpMenu, Plates_Wmp_Menu);
  t[SELECT_GAM_PAUSE] = sel({260, 170}, 3, 3, 1, 1, LineOffset_Pause, RowOffset_Pause, Delay_Pause, Plates_Gam_Pause);
  t[SELECT_MOM_PAUSE] = sel({260, 170}, 3, 3, 1, 1, LineOffset_Pause, RowOffset_Pause, Delay_Pause, Plates_Mom_Pause);
  t[SELECT_GAM_VOVER] = sel({160, 178}, 2, 1, 2, 2, LineOffset_VOver, RowOffset_VOver, Delay_VOver, Plates_Gam_VOver);
  t[SELECT_MOM_TOP] = sel({280, 32}, 4, 4, 1, 1, LineOffset_MomTop, RowOffset_MomTop, Delay_MomTop, Plates_Mom_Top);
  t[SELECT_MOM_VEDIV] = sel({280, 44}, 6, 6, 1, 1, LineOffset_Vediv, RowOffset_Vediv, Delay_Vediv, Plates_Mom_Vediv);
  // 25 plates at 5 per row make 5 rows, shown one at a time. Only the first five entries of the
  // six-entry theater arrays are needed here.
  t[SELECT_PUP_TOP] = sel({280, 44}, 25, 5, 1, 5, LineOffset_Theater, RowOffset_Theater, Delay_Theater, Plates_Pup_Top,
                          {-32, 128}, {330, 128});
  // Running start of the current group within Plates_Pup_Group. Group 2 follows sizes 1 and 2, so
  // it starts at 3 and, with size 5, covers list entries 3 to 7, which are plates 28 to 32 of
  // PlateInfo_Pup.
  int first = 0;
  for (int g = 0; g < 25; ++g) {
    SELECT_INFO& s = t[SELECT_PUP_GROUP00 + g];
    const int n = kPupGroupSize[g];
    s = sel({280, 44}, n, n, 1, 1, LineOffset_Theater, RowOffset_Theater, Delay_Theater, Plates_Pup_Group);
    // sel() has pointed the selector at the start of the whole list; this moves it to the group's
    // own part. Without it every group would show the first scenes.
    s.plates = &Plates_Pup_Group[static_cast<size_t>(first)];
    // Must come after the pointer is taken, or each group would begin at its successor's scenes.
    first += n;
  }
  t[SELECT_TRI_TTLMENU] =
      sel({64, 295}, 2, 1, 2, 2, LineOffset_TriTtl, RowOffset_TriTtl, Delay_TriTtl, Plates_Tri_TtlMenu);
  return t;
}

// ---- panels and windows --------------------------------------------------

using Parts = std::array<EEPtr<const GIM_FORM>, WINPARTS_NUM>;
// Collects nine consecutive pictures starting at first_gim. They have to lie in the picture table
// in WINPARTS_* order: centre, four sides, then four corners.
Parts parts_of(int first_gim) {
  Parts p{};
  for (int k = 0; k < WINPARTS_NUM; ++k) p[k] = GimForms[first_gim + k];
  return p;
}
Parts WindowParts_00 = parts_of(GIM_PLTB01);
Parts WindowParts_01 = parts_of(GIM_PLTC01);
Parts WindowParts_02 = parts_of(GIM_PLTD01);
Parts WindowParts_03 = parts_of(GIM_PLTE01);
Parts WindowParts_04 = parts_of(GIM_PLTF01);

// Gives every window the same defaults first and then overrides single rows, so the exceptions
// have to stay below the loop.
std::array<WINDOW_INFO, WINDOW_NUM> make_windows() {
  std::array<WINDOW_INFO, WINDOW_NUM> t{};
  for (int row = 0; row < WINDOW_NUM; ++row) {
    WINDOW_INFO& w = t[row];
    w.grnd_no = GROUND_WIN_STD;
    w.str_offset = {42, 24};
    w.fcol = {50, 27, 10, 128};
    // Added to the base of GROUND_WIN_STD, (88, 112), this gives (168, 280), the very base that
    // SELECT_WIN_YESNO has in make_selectors. Moving the panel or the selector calls for a look at
    // all three values.
    w.sel_offset = {80, 168};
    w.str_no = STR_WINDOW_00 + row;
    // 0 cannot stand for no selector, because SELECT_WIN_YESNO is itself 0.
    w.sel_no = -1;
  }
  // The rows here and in the next line do not overlap: a window has either a yes/no choice or the
  // continue mark. Rows 15 to 18 and 24 have neither.
  for (int row : {2, 4, 5, 8, 14, 20, 21, 22, 23}) t[row].sel_no = SELECT_WIN_YESNO;
  for (int row : {0, 1, 3, 6, 7, 9, 10, 11, 12, 13, 19, 25}) t[row].send_flag = 1;
  t[24].grnd_no = GROUND_OPT_ADJUST;
  // Rows 24 and 25 replace the running STR_WINDOW_00 + row number with fixed string numbers, which
  // will not follow if strings are inserted before them.
  t[24].str_no = 22;
  t[25].str_no = 53;
  return t;
}

}  // namespace

// Rows carry no labels, so they must stay in FORM_* order. FORM_PADEXP has one picture for both
// states, FORM_NARROW and FORM_NARROW_EX differ only when not selected, and both x2 forms use the
// same pair.
const GIM_FORM* const PlateForms[FORM_NUM][2] = {
    {GimForms[GIM_PLTA08], GimForms[GIM_PLTA07]}, {GimForms[GIM_PLTA06], GimForms[GIM_PLTA06]},
    {GimForms[GIM_PLTA04], GimForms[GIM_PLTA03]}, {GimForms[GIM_PLTA05], GimForms[GIM_PLTA03]},
    {GimForms[GIM_PLTA10], GimForms[GIM_PLTA09]}, {GimForms[GIM_PLTA02], GimForms[GIM_PLTA01]},
    {GimForms[GIM_PLTA10], GimForms[GIM_PLTA09]}, {GimForms[GIM_PLTA12], GimForms[GIM_PLTA11]},
};

// These three tables are defined above kTablesFilled, so their own initialisation is over before
// it writes to them.
SELECT_INFO Selectors[SELECT_NUM];
GROUND_INFO Grounds[GROUND_NUM];
WINDOW_INFO Windows[WINDOW_NUM];

namespace {

// Fills the tables before main; the records keep 4-byte pointers, which
// take their values when the program runs.
const bool kTablesFilled = [] {
  // Runs for its side effects; the bool only gives the code a place in static initialisation.
  // Initialisers in other source files may run earlier and must not count on filled tables.
  const auto s = make_selectors();
  // Copying the records out of the local array is enough, because their pointers lead to arrays at
  // namespace scope and not into s.
  for (int i = 0; i < SELECT_NUM; ++i) Selectors[i] = s[i];
  // Listed in GROUND_* order. Sizes are in 16-pixel cells: the first panel is 29 x 16 = 464 pixels
  // wide, so from x 88 it ends at 552 and leaves 88 pixels on the right of a 640-pixel screen as
  // well.
  const GROUND_INFO g[GROUND_NUM] = {
      {{88, 112}, {29, 8}, WindowParts_02.data()},   {{32, 40}, {36, 3}, WindowParts_00.data()},
      {{224, 136}, {24, 16}, WindowParts_01.data()}, {{88, 48}, {29, 6}, WindowParts_00.data()},
      {{32, 105}, {36, 20}, WindowParts_01.data()},  {{272, 104}, {21, 9}, WindowParts_01.data()},
      {{320, 264}, {15, 5}, WindowParts_00.data()},  {{32, 380}, {15, 3}, WindowParts_03.data()},
      {{35, 310}, {36, 8}, WindowParts_04.data()},
  };
  for (int i = 0; i < GROUND_NUM; ++i) Grounds[i] = g[i];
  const auto w = make_windows();
  for (int i = 0; i < WINDOW_NUM; ++i) Windows[i] = w[i];
  return true;
}();

}  // namespace
