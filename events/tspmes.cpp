#include "events/tspmes.h"

#include "system/gamework.h"

namespace {

constexpr u16 kCircle = 0x20, kCross = 0x40;
constexpr s16 kNormalSpeed = 5;
constexpr int kFastForwardGap = 23;

enum : s32 {
  kPressed = 0x1,
  kHeld = 0x2,
  kStopAfter = 0x4,
  kCloseAfter = 0x10,
  kFinished = 0x20,
  kStopped = 0x80,
  kVoiceStart = 0x200,
  kVoiceFit = 0x400,
  kVoiceWait = 0x800,
  kFast = 0x2000,
  kVoicePart = 0x4000,
  kVoiceEnd = 0x8000,
  kVoiceStop = 0x10000,
  kNewWindow = 0x40000,
};

void ts_pmes_key(TSPMOJI* m) {
  const kPadDATA& pad = GameGbl.kpd[0];
  m->flag &= ~(kPressed | kHeld | kFast);
  if (pad.trg & (kCircle | kCross)) m->flag |= kPressed;
  if (m->skipcnt == 0 && (pad.trg & kCircle)) {
    m->flag |= kFast;
    m->skipcnt = kFastForwardGap;
  }
  if (pad.lvl & (kCircle | kCross)) m->flag |= kHeld;
}

// One item at the reading position; true when reading goes on this frame.
bool read_item(TSPMOJI* m) {
  const bool fast = (m->flag & kFast) != 0;
  u16* r = m->read.get();
  m->dcnt += 1;
  const u16 c = *r;
  if (c < 0x8000) {
    m->read = r + 1;
    return fast;
  }
  switch (c) {
    case 0xfff1:
      m->read = r + 1;
      m->time = m->wtime = kNormalSpeed;
      if (fast) {
        m->flag &= ~kFast;
        m->hasv = 5;
      }
      if (m->hasv != 0) {
        m->time = m->hasv;
        m->hasv = 0;
        m->flag |= kVoiceEnd;
        return false;
      }
      m->flag &= ~kVoicePart;
      return true;
    case 0xfff2:
      m->read = r + 1;
      m->time = m->wtime = kNormalSpeed;
      return true;
    case 0xfff3:
      m->flag &= ~kFast;
      m->flag |= kVoicePart | kVoiceFit | kVoiceStart;
      m->time = m->wtime = kNormalSpeed;
      m->cntv = static_cast<s16>(r[1]);
      m->hasv = 0;
      if (r[2] == 0xfff0) {
        m->flag |= kVoiceWait;
        m->hasv = static_cast<s16>(r[3]);
        m->read = r + 4;
      } else {
        m->read = r + 2;
      }
      return true;
    case 0xfff4:
      m->time = m->wtime = static_cast<s16>(r[1]);
      m->read = r + 2;
      return true;
    case 0xfff5:
      m->read = r + 2;
      if (fast) return true;
      m->time = static_cast<s16>(m->time + r[1]);
      return false;
    case 0xfff6:
      m->read = r + 1;
      m->flag |= kStopped;
      m->mode = TSPMJ_WAITSTP;
      m->time = 1;
      return false;
    case 0xfff7:
      m->read = r + 1;
      m->flag |= kStopAfter;
      m->mode = TSPMJ_WAITBOT;
      return false;
    case 0xfff8:
    case 0xfff9:
      m->read = r + 2;
      return true;
    case 0xfffa:
      m->read = r + 1;
      return false;
    case 0xfffc:
      m->read = r + 2;
      return fast;
    case 0xfffe:
      m->read = r + 1;
      m->next = r + 1;
      m->mode = TSPMJ_CHGPAGE;
      m->time = 1;
      return false;
    case 0xffff:
      m->flag |= kCloseAfter;
      m->mode = TSPMJ_WAITBOT;
      return false;
    default:
      // 0xfffb, 0xfffd, a lone 0xfff0 and the unused 0x8000-0xffef are one
      // word each.
      m->read = r + 1;
      return true;
  }
}

void ts_pmes_read_data(TSPMOJI* m) {
  ts_pmes_key(m);
  if (m->time != 0) m->time -= 1;
  if (m->flag & kFast) {
    m->time = 0;
    if (m->flag & (kVoicePart | kVoiceEnd)) {
      m->flag &= ~(kVoicePart | kVoiceEnd);
      m->flag |= kVoiceStop;
    }
  }
  if (m->time != 0) return;
  m->time = m->wtime;
  if (m->flag & kVoiceEnd) m->flag &= ~(kVoicePart | kVoiceEnd);
  while (read_item(m)) {
  }
}

void ts_pmes_wait_bot(TSPMOJI* m) {
  ts_pmes_key(m);
  if (!(m->flag & kPressed)) return;
  m->flag |= kStopped;
  if (m->flag & kCloseAfter) {
    m->flag = (m->flag & ~kCloseAfter) | kFinished;
    m->mode = TSPMJ_NOPRINT;
  } else if (m->flag & kStopAfter) {
    m->flag &= ~kStopAfter;
    m->mode = TSPMJ_WAITSTP;
    m->time = 1;
  } else {
    m->mode = TSPMJ_CHGPAGE;
  }
}

void ts_pmes_change_page(TSPMOJI* m) {
  m->time = 1;
  m->dcnt = 0;
  m->flag &= ~kFinished;
  m->page = m->read = m->next;
  m->mode = TSPMJ_PRINT;
}

}  // namespace

void (*const tsMestbl[4])(TSPMOJI*) = {ts_pmes_read_data, ts_pmes_wait_bot, ts_pmes_change_page, nullptr};

void ts_pmes_init(TSPMOJI* m) {
  m->wtime = kNormalSpeed;
  m->page = m->dtop = nullptr;
  m->count = m->flag = m->mode = 0;
  m->stop = 1;
  m->time = 1;
  m->dcnt = 0;
  m->flag |= kNewWindow;
  m->skipcnt = 60;
}

void ts_pmes_set(TSPMOJI* m, u16* text) {
  m->time = 1;
  m->dcnt = 0;
  m->flag &= ~kFinished;
  m->dtop = m->page = m->read = m->next = text;
  m->mode = TSPMJ_WAITSTART;
}

void ts_pmes_start(TSPMOJI* m) {
  m->mode = TSPMJ_PRINT;
  m->flag &= ~kStopped;
}

void ts_pmes_window(TSPMOJI* m, int off) { m->stop = off; }

// The continue request belongs to a script-continued mode the window
// never enters.
void ts_pmes_reta(TSPMOJI*) {}

void ts_pmes_work(TSPMOJI* m) {
  if (m->skipcnt > 0) m->skipcnt -= 1;
  if (m->stop != 0) return;
  m->count += 1;
  if (m->mode >= TSPMJ_PRINT && m->mode <= TSPMJ_CHGPAGE) tsMestbl[m->mode - TSPMJ_PRINT](m);
}

// Pending: the window's drawing.
void ts_pmes_draw(TSPMOJI*) {}
void ts_mesp_draw(TSMESP*, TSPMOJI*) {}
