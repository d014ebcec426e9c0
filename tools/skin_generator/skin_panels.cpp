// The panel images. The faceplate is blue-grey anodised aluminium with a
// horizontal brush grain; every knob sits in a shallow well with its scale
// printed around it (warm for the pushes, cool for the pulls, cream for the
// rest) and its legend below. The program display is a reflective LCD in a
// black bezel, the corners hold countersunk screws and the top right carries
// the logo.
#include "skin_panels.h"

#include <algorithm>
#include <cmath>

#include "skin_canvas.h"
#include "skin_layout.h"

namespace korvast::skin {

namespace {

constexpr int32_t kSupersample = 4;
constexpr double kLightX = -0.6;
constexpr double kLightY = -0.8;

const TRgba kLegend = Rgb(232, 228, 214);
const TRgba kLegendDim = Rgb(196, 196, 188);
const TRgba kPushColor = Rgb(238, 168, 76);
const TRgba kPullColor = Rgb(120, 186, 232);
const TRgba kScaleColor = Rgb(226, 222, 206);

// Program display and its bezel (the glass lies over the LCD face).
constexpr double kLcdLeft = 193, kLcdTop = 86, kLcdRight = 349, kLcdBottom = 119;
// Logo area of the editor.
constexpr double kLogoLeft = 500, kLogoTop = 7, kLogoRight = 650, kLogoBottom = 43;

const double kInside = -1e9;
auto Everywhere() {
  return [](double, double) { return kInside; };
}
auto Solid(const TRgba& color) {
  return [color](double, double) { return color; };
}

// Brushed anodised aluminium: a vertical light fall-off, long horizontal
// grain and a faint sheen band.
TRgba PanelColor(double x, double y, const TRgba& base, uint32_t seed) {
  const double fall = 1.10 - 0.22 * (y / kPanelHeight);
  const double grain = 0.55 * ValueNoise(x, y, 70, 0.5, seed) + 0.30 * ValueNoise(x, y, 18, 0.35, seed + 1) +
                       0.15 * HashNoise(int64_t(std::floor(x * 2)), int64_t(std::floor(y * 4)), seed + 2);
  const double sheen = 0.05 * std::exp(-std::pow((x - 0.55 * y - 210) / 170, 2));
  const double k = fall * (1 + 0.07 * (grain - 0.5)) + sheen;
  return TRgba{Clamp01(base.R * k), Clamp01(base.G * k), Clamp01(base.B * k), 1};
}

void PaintFaceplate(TSkinCanvas& canvas, const TRgba& base, uint32_t seed) {
  const double w = canvas.Width(), h = canvas.Height();
  canvas.Paint(0, 0, w, h, Everywhere(), [&](double x, double y) { return PanelColor(x, y, base, seed); });
  // Bevelled edge of the plate: light on the top and left, dark below.
  canvas.Paint(0, 0, w, h,
               [&](double x, double y) { return -RoundRectDistance(x, y, 1.0, 1.0, w - 1.0, h - 1.0, 3.0); },
               Solid(Rgb(14, 16, 20, 0.9)));
  canvas.Paint(0, 0, w, 4, [&](double x, double y) { return std::max(y - 2.6, -RoundRectDistance(x, y, 1.0, 1.0, w - 1.0, h - 1.0, 3.0) - 1.6); },
               Solid(Rgb(255, 255, 255, 0.16)));
  canvas.Paint(0, 0, 4, h, [&](double x, double y) { return std::max(x - 2.6, -RoundRectDistance(x, y, 1.0, 1.0, w - 1.0, h - 1.0, 3.0) - 1.6); },
               Solid(Rgb(255, 255, 255, 0.10)));
  canvas.Paint(0, h - 4, w, h, [&](double x, double y) { return std::max(h - 2.6 - y, -RoundRectDistance(x, y, 1.0, 1.0, w - 1.0, h - 1.0, 3.0) - 1.6); },
               Solid(Rgb(0, 0, 0, 0.25)));
  canvas.Paint(w - 4, 0, w, h, [&](double x, double y) { return std::max(w - 2.6 - x, -RoundRectDistance(x, y, 1.0, 1.0, w - 1.0, h - 1.0, 3.0) - 1.6); },
               Solid(Rgb(0, 0, 0, 0.2)));
}

// A countersunk cross-head screw with its slot turned by slotAngle degrees.
void PaintScrew(TSkinCanvas& canvas, double cx, double cy, double slotAngle) {
  const double r = 5.2;
  canvas.Paint(cx - 8, cy - 8, cx + 8, cy + 8, [&](double x, double y) { return CircleDistance(x, y, cx, cy, r + 1.3); },
               [&](double x, double y) {
                 // The countersink: dark on the lit side, light on the other.
                 const double dx = x - cx, dy = y - cy, d = std::max(std::hypot(dx, dy), 1e-9);
                 const double light = (dx * kLightX + dy * kLightY) / d;
                 return Rgb(0, 0, 0, 0.35 + 0.25 * light);
               });
  canvas.Paint(cx - 8, cy - 8, cx + 8, cy + 8, [&](double x, double y) { return CircleDistance(x, y, cx, cy, r); },
               [&](double x, double y) {
                 const double dx = (x - cx) / r, dy = (y - cy) / r;
                 const double light = -(dx * kLightX + dy * kLightY);
                 const double phi = std::atan2(dy, dx);
                 const double sheen = std::pow(0.5 + 0.5 * std::cos(2 * (phi + 0.65)), 4);
                 const double v = 0.58 - 0.16 * light + 0.16 * sheen;
                 return TRgba{Clamp01(v), Clamp01(v * 1.01), Clamp01(v * 1.04), 1};
               });
  for (double a : {slotAngle, slotAngle + 90}) {
    const double x0 = AngleX(cx, a, 3.6), y0 = AngleY(cy, a, 3.6);
    const double x1 = AngleX(cx, a + 180, 3.6), y1 = AngleY(cy, a + 180, 3.6);
    canvas.Paint(cx - 6, cy - 6, cx + 6, cy + 6,
                 [&](double x, double y) { return SegmentDistance(x, y, x0 + 0.35, y0 + 0.45, x1 + 0.35, y1 + 0.45, 1.5); },
                 Solid(Rgb(255, 255, 255, 0.28)));
    canvas.Paint(cx - 6, cy - 6, cx + 6, cy + 6,
                 [&](double x, double y) { return SegmentDistance(x, y, x0, y0, x1, y1, 1.35); }, Solid(Rgb(28, 30, 34)));
  }
}

TRgba RoleColor(TKnobRole role) {
  switch (role) {
    case TKnobRole::krPush: return kPushColor;
    case TKnobRole::krPull: return kPullColor;
    default: return kScaleColor;
  }
}

constexpr double kLabelSize = 7.2;
constexpr double kLabelTracking = 0.55;
constexpr double kNumberSize = 6.0;

double BodyRadius(const TKnobPlace& knob) { return knob.Big ? kBigKnobBody : kSmallKnobBody; }
double ArcRadius(const TKnobPlace& knob) { return BodyRadius(knob) + 3.6; }
double TickEnd(const TKnobPlace& knob, bool major) { return ArcRadius(knob) + (major ? 3.2 : 2.2); }

// What the printed texts must stay clear of: every knob's well and, over
// the angles its scale sweeps, the scale itself; the display, the logo and
// the texts already placed.
struct TObstacles {
  struct TKnobZone {
    double X, Y, Well, Scale, First, Last;
  };
  std::vector<TKnobZone> Knobs;
  std::vector<TBox> Boxes;
  std::vector<const void*> Owners;  // which knob each box belongs to (nullptr: none)

  void Add(const TBox& box, const void* owner) {
    Boxes.push_back(box);
    Owners.push_back(owner);
  }

  static bool ZoneHits(const TKnobZone& z, const TBox& b, double margin) {
    // Sampled over the box: exact enough at the sizes of the panel's texts.
    for (double y = b.Top - margin; y <= b.Bottom + margin + 1e-9; y += 0.25) {
      for (double x = b.Left - margin; x <= b.Right + margin + 1e-9; x += 0.25) {
        const double d = std::hypot(x - z.X, y - z.Y);
        if (d < z.Well) return true;
        if (d < z.Scale) {
          const double a = std::atan2(x - z.X, z.Y - y) * 180 / kPi;
          if (a >= z.First - 4 && a <= z.Last + 4) return true;
        }
      }
    }
    return false;
  }

  // knobMargin keeps clear of the knobs, margin of texts that belong to
  // something else than owner (which would read as one with them) and
  // ownMargin of owner's own texts.
  bool Hits(const TBox& b, double knobMargin, double margin, double ownMargin, const void* owner,
            const TKnobZone* skip) const {
    for (const TKnobZone& z : Knobs)
      if (&z != skip && ZoneHits(z, b, knobMargin)) return true;
    for (size_t i = 0; i < Boxes.size(); ++i) {
      const TBox& o = Boxes[i];
      const double m = Owners[i] == owner ? ownMargin : margin;
      if (b.Left - m < o.Right && o.Left < b.Right + m && b.Top - m < o.Bottom && o.Top < b.Bottom + m) return true;
    }
    return b.Left < 3 || b.Top < 2 || b.Right > kPanelWidth - 3 || b.Bottom > kPanelHeight - 2;
  }
};

struct TPlacedText {
  std::string Text;
  double X, Y;  // ink centre
  double Size;
  double Tracking;
  TRgba Color;
};

// The well a knob sits in and its scale, without the numbers.
void PaintKnobSeat(TSkinCanvas& canvas, const TKnobPlace& knob) {
  const double cx = knob.CenterX(), cy = knob.CenterY();
  const double body = BodyRadius(knob);
  const double well = body + 2.2;
  const double box = body + 22;
  // Well: a shallow recess, shaded opposite to a raised part.
  canvas.Paint(cx - box, cy - box, cx + box, cy + box, [&](double x, double y) { return CircleDistance(x, y, cx, cy, well); },
               [&](double x, double y) {
                 const double dx = x - cx, dy = y - cy, d = std::max(std::hypot(dx, dy), 1e-9);
                 const double light = (dx * kLightX + dy * kLightY) / d;
                 const double rim = SmoothStep(well - 2.0, well, d);
                 return Rgb(8, 10, 14, 0.30 + rim * (0.18 + 0.22 * light));
               });
  canvas.Paint(cx - box, cy - box, cx + box, cy + box,
               [&](double x, double y) { return RingDistance(x, y, cx, cy, well, well + 0.9); },
               [&](double x, double y) {
                 const double dx = x - cx, dy = y - cy, d = std::max(std::hypot(dx, dy), 1e-9);
                 const double light = (dx * kLightX + dy * kLightY) / d;
                 return Rgb(255, 255, 255, std::max(0.0, -light) * 0.22);
               });

  // Scale: a thin arc over the range and ticks at the marks.
  const TRgba color = RoleColor(knob.Role);
  const double arcRadius = ArcRadius(knob);
  const double first = FrameAngle(knob.Marks.front().Frame), last = FrameAngle(knob.Marks.back().Frame);
  if (knob.Role != TKnobRole::krPhase) {
    canvas.Paint(cx - box, cy - box, cx + box, cy + box,
                 [&](double x, double y) {
                   const double a = std::atan2(x - cx, cy - y) * 180 / kPi;
                   const double ring = RingDistance(x, y, cx, cy, arcRadius - 0.45, arcRadius + 0.45);
                   // Outside the swept range the arc ends in round caps.
                   if (a >= first && a <= last) return ring;
                   const double capA = std::fabs(a - first) < std::fabs(a - last) ? first : last;
                   return CircleDistance(x, y, AngleX(cx, capA, arcRadius), AngleY(cy, capA, arcRadius), 0.45);
                 },
                 Solid(WithAlpha(color, 0.85)));
  }
  for (const TScaleMark& mark : knob.Marks) {
    const double a = FrameAngle(mark.Frame);
    const bool major = mark.Text != nullptr;
    const double r0 = arcRadius, r1 = TickEnd(knob, major);
    const double x0 = AngleX(cx, a, r0), y0 = AngleY(cy, a, r0), x1 = AngleX(cx, a, r1), y1 = AngleY(cy, a, r1);
    canvas.Paint(std::min(x0, x1) - 2, std::min(y0, y1) - 2, std::max(x0, x1) + 2, std::max(y0, y1) + 2,
                 [&](double x, double y) { return SegmentDistance(x, y, x0, y0, x1, y1, major ? 1.15 : 0.9); },
                 Solid(color));
  }
}

// Places the legends where the table puts them and the scale numbers just
// outside their ticks; a number that would touch another knob, its scale or
// another text moves closer to its tick, and is left out if even there it
// does not fit (its tick stays).
std::vector<TPlacedText> PlaceTexts(const TSkinFonts& fonts, const std::vector<TKnobPlace>& knobs,
                                    TObstacles& obstacles) {
  std::vector<TPlacedText> texts;
  for (const TKnobPlace& k : knobs)
    obstacles.Knobs.push_back({k.CenterX(), k.CenterY(), BodyRadius(k) + 3.2, TickEnd(k, true) + 0.3,
                               FrameAngle(k.Marks.front().Frame), FrameAngle(k.Marks.back().Frame)});
  const auto boxAt = [&](const std::string& text, double x, double y, double size, double tracking) {
    const TBox ink = TSkinCanvas::InkBox(fonts.Bold, text, size, tracking);
    const double hw = (ink.Right - ink.Left) / 2, hh = (ink.Bottom - ink.Top) / 2;
    return TBox{x - hw, y - hh, x + hw, y + hh};
  };
  for (const TKnobPlace& k : knobs) {
    const double x = k.CenterX() + k.LabelDx, y = k.CenterY() + k.LabelDy;
    texts.push_back({k.Label, x, y, kLabelSize, kLabelTracking, kLegend});
    obstacles.Add(boxAt(k.Label, x, y, kLabelSize, kLabelTracking), &k);
  }
  // The detents of the frequency knobs first: they need every number.
  std::vector<const TKnobPlace*> order;
  for (const TKnobPlace& k : knobs)
    if (k.Role == TKnobRole::krFreq) order.push_back(&k);
  for (const TKnobPlace& k : knobs)
    if (k.Role != TKnobRole::krFreq) order.push_back(&k);
  for (const TKnobPlace* place : order) {
    const TKnobPlace& k = *place;
    for (const TScaleMark& mark : k.Marks) {
      if (mark.Text == nullptr) continue;
      const double a = FrameAngle(mark.Frame);
      const TBox ink = TSkinCanvas::InkBox(fonts.Bold, mark.Text, kNumberSize);
      const double hw = (ink.Right - ink.Left) / 2, hh = (ink.Bottom - ink.Top) / 2;
      // Tried in this order: further in towards the tick, then a few degrees
      // along the scale.
      bool placed = false;
      for (double nudge : {0.0, 2.5, -2.5, 5.0, -5.0}) {
        for (double gap : {1.6, 0.9, 0.3}) {
          const double an = a + nudge;
          const double sa = std::fabs(std::sin(an * kPi / 180)), ca = std::fabs(std::cos(an * kPi / 180));
          const double reach = std::min(sa > 1e-9 ? hw / sa : 1e9, ca > 1e-9 ? hh / ca : 1e9);
          const double r = TickEnd(k, true) + gap + reach;
          const double x = AngleX(k.CenterX(), an, r), y = AngleY(k.CenterY(), an, r);
          const TBox box{x - hw, y - hh, x + hw, y + hh};
          // Its own scale is no obstacle: the number lies outside it.
          if (obstacles.Hits(box, 0.8, 2.8, 0.5, &k, &obstacles.Knobs[size_t(&k - knobs.data())])) continue;
          texts.push_back({mark.Text, x, y, kNumberSize, 0.0, WithAlpha(kLegendDim, 0.95)});
          obstacles.Add(box, &k);
          placed = true;
          break;
        }
        if (placed) break;
      }
    }
  }
  return texts;
}

// The program display: a black bezel around a reflective LCD face.
void PaintDisplay(TSkinCanvas& canvas) {
  const double l = kLcdLeft, t = kLcdTop, r = kLcdRight, b = kLcdBottom;
  // Bezel with a fine light edge where it meets the faceplate below.
  canvas.Paint(l - 6, t - 6, r + 6, b + 6, [&](double x, double y) { return RoundRectDistance(x, y, l - 3.5, t - 3.5, r + 3.5, b + 3.5, 4.0); },
               Solid(Rgb(255, 255, 255, 0.14)), 0.6);
  canvas.Paint(l - 6, t - 6, r + 6, b + 6, [&](double x, double y) { return RoundRectDistance(x, y, l - 4.0, t - 4.0, r + 3.0, b + 3.0, 4.0); },
               Solid(Rgb(14, 15, 18)));
  canvas.Paint(l - 6, t - 6, r + 6, b + 6, [&](double x, double y) { return RoundRectDistance(x, y, l - 1.2, t - 1.2, r + 1.2, b + 1.2, 2.0); },
               Solid(Rgb(4, 5, 6)));
  // LCD face: grey-green, a little lighter in the middle, shaded at the top
  // edge where the bezel overhangs it.
  canvas.Paint(l, t, r, b, [&](double x, double y) { return RoundRectDistance(x, y, l, t, r, b, 1.0); },
               [&](double x, double y) {
                 const double u = (x - l) / (r - l), v = (y - t) / (b - t);
                 const double glow = 1.0 - 0.10 * std::pow(2 * u - 1, 2) - 0.06 * std::pow(2 * v - 1, 2);
                 const double overhang = 1.0 - 0.28 * std::exp(-(y - t) / 2.2) - 0.12 * std::exp(-(x - l) / 2.0);
                 const double k = glow * overhang;
                 return TRgba{Clamp01(0.70 * k), Clamp01(0.76 * k), Clamp01(0.63 * k), 1};
               });
}

// The name with its model badge over a rule and the maker's name; top is
// the top of the name's cell.
void PaintLogo(TSkinCanvas& canvas, const TSkinFonts& fonts, double cx, double top, double ruleHalf) {
  const double nameWidth = TSkinCanvas::TextWidth(fonts.Bold, "KORVAST", 17.0, 2.6);
  const double badgeWidth = 19;
  const double left = cx - (nameWidth + 6 + badgeWidth) / 2;
  canvas.Text(fonts.Bold, "KORVAST", left + 0.5, top + 0.5, 17.0, TAlign::aLeft, Rgb(0, 0, 0, 0.45), 2.6);
  canvas.Text(fonts.Bold, "KORVAST", left, top, 17.0, TAlign::aLeft, kLegend, 2.6);
  const double bl = left + nameWidth + 6, bt = top + 3.5;
  canvas.Paint(bl - 1, bt - 1, bl + badgeWidth + 1, bt + 14, [&](double x, double y) { return RoundRectDistance(x, y, bl, bt, bl + badgeWidth, bt + 13, 2.5); },
               Solid(kPushColor));
  canvas.Text(fonts.Bold, "Q7", bl + badgeWidth / 2, bt + 1.4, 10.5, TAlign::aCenter, Rgb(36, 34, 30));
  const double ruleY = top + 21.5;
  canvas.Paint(cx - ruleHalf - 2, ruleY - 1, cx + ruleHalf + 2, ruleY + 1,
               [&](double x, double y) { return std::max(std::fabs(y - ruleY) - 0.4, std::fabs(x - cx) - ruleHalf); },
               Solid(WithAlpha(kLegendDim, 0.5)));
  canvas.Text(fonts.Bold, "QUORREN TAMBLIN", cx, top + 24, 7.6, TAlign::aCenter, kLegendDim, 1.5);
}

}  // namespace

std::vector<uint8_t> PaintBackground(const TSkinFonts& fonts) {
  TSkinCanvas canvas(kPanelWidth, kPanelHeight, kSupersample);
  PaintFaceplate(canvas, Rgb(76, 86, 99), 11);
  const std::vector<TKnobPlace> knobs = PanelKnobs();
  TObstacles obstacles;
  obstacles.Add({kLcdLeft - 4, kLcdTop - 4, kLcdRight + 4, kLcdBottom + 4}, nullptr);
  obstacles.Add({kLogoLeft, kLogoTop, kLogoRight, kLogoBottom}, nullptr);
  for (const TKnobPlace& knob : knobs) PaintKnobSeat(canvas, knob);
  for (const TPlacedText& t : PlaceTexts(fonts, knobs, obstacles))
    canvas.TextCentered(fonts.Bold, t.Text, t.X, t.Y, t.Size, t.Color, t.Tracking);
  PaintDisplay(canvas);
  // The logo area: the product above y 29, the maker below it.
  PaintLogo(canvas, fonts, (kLogoLeft + kLogoRight) / 2, kLogoTop + 1.0, (kLogoRight - kLogoLeft) / 2 - 10);
  const double screws[4][3] = {{8, 8, 20}, {kPanelWidth - 8, 8, 65}, {kPanelWidth - 8, kPanelHeight - 8, 35}, {8, kPanelHeight - 8, 80}};
  for (const auto& s : screws) PaintScrew(canvas, s[0], s[1], s[2]);
  canvas.Text(fonts.Bold, "PARAMETRIC EQUALISER", 22, kPanelHeight - 17, 7.0, TAlign::aLeft, kLegendDim, 1.2);
  canvas.Text(fonts.Bold, "MODEL Q7  \xC2\xB7  STEREO", kPanelWidth - 22, kPanelHeight - 17, 7.0, TAlign::aRight, kLegendDim, 1.2);
  return canvas.ResolveRgb();
}

namespace {

// A made-up but plausible setting of the seven bands, in dB at frequency hz,
// for the response drawing on the about page.
double SampleResponse(double hz) {
  const auto lowShelf = [hz](double fc, double db) { return db / (1 + std::pow(hz / fc, 2)); };
  const auto highShelf = [hz](double fc, double db) { return db / (1 + std::pow(fc / hz, 2)); };
  const auto bell = [hz](double fc, double db, double octaves) {
    const double o = std::log2(hz / fc) / octaves;
    return db * std::exp(-o * o / 2);
  };
  return lowShelf(70, 6.5) + bell(160, -3.0, 0.6) + bell(450, 1.5, 0.7) + bell(900, -2.5, 0.8) +
         bell(3200, 2.5, 0.7) + highShelf(9000, 5.0) + highShelf(19000, -4.0);
}

void PaintResponse(TSkinCanvas& canvas, const TSkinFonts& fonts, double l, double t, double r, double b) {
  // Inset: a dark screen with a grid of decades and 6 dB steps.
  canvas.Paint(l - 3, t - 3, r + 3, b + 3, [&](double x, double y) { return RoundRectDistance(x, y, l - 1.5, t - 1.5, r + 1.5, b + 1.5, 4); },
               Solid(Rgb(255, 255, 255, 0.12)), 0.6);
  canvas.Paint(l - 3, t - 3, r + 3, b + 3, [&](double x, double y) { return RoundRectDistance(x, y, l - 2, t - 2, r + 1, b + 1, 4); },
               Solid(Rgb(10, 12, 15)));
  canvas.Paint(l, t, r, b, [&](double x, double y) { return RoundRectDistance(x, y, l, t, r, b, 3); },
               [&](double, double y) { return Mix(Rgb(24, 30, 36), Rgb(14, 17, 21), (y - t) / (b - t)); });
  const double plotL = l + 16, plotR = r - 8, plotT = t + 8, plotB = b - 16;
  const auto xOf = [&](double hz) { return plotL + (plotR - plotL) * std::log10(hz / 20) / 3; };
  const auto yOf = [&](double db) { return (plotT + plotB) / 2 - db / 18 * (plotB - plotT) / 2; };
  for (double hz : {20.0, 30.0, 40.0, 50.0, 60.0, 70.0, 80.0, 90.0, 100.0, 200.0, 300.0, 400.0, 500.0, 600.0, 700.0,
                    800.0, 900.0, 1000.0, 2000.0, 3000.0, 4000.0, 5000.0, 6000.0, 7000.0, 8000.0, 9000.0, 10000.0, 20000.0}) {
    const bool decade = hz == 20 || hz == 100 || hz == 1000 || hz == 10000 || hz == 20000;
    const double x = xOf(hz);
    canvas.Paint(x - 1, plotT, x + 1, plotB, [&](double px, double py) { return std::max(std::fabs(px - x) - 0.35, std::max(plotT - py, py - plotB)); },
                 Solid(Rgb(150, 170, 185, decade ? 0.30 : 0.12)));
  }
  for (double db = -18; db <= 18; db += 6) {
    const double y = yOf(db);
    canvas.Paint(plotL, y - 1, plotR, y + 1, [&](double px, double py) { return std::max(std::fabs(py - y) - 0.35, std::max(plotL - px, px - plotR)); },
                 Solid(Rgb(150, 170, 185, db == 0 ? 0.35 : 0.12)));
  }
  const struct {
    double Hz;
    const char* Text;
  } kFreqTexts[] = {{100, "100"}, {1000, "1k"}, {10000, "10k"}};
  for (const auto& f : kFreqTexts)
    canvas.TextCentered(fonts.Bold, f.Text, xOf(f.Hz), plotB + 7, 6.0, Rgb(160, 176, 188));
  for (double db : {-12.0, 0.0, 12.0}) {
    const std::string text = db > 0 ? "+12" : (db < 0 ? "-12" : "0");
    canvas.TextCentered(fonts.Bold, text, l + 8, yOf(db), 6.0, Rgb(160, 176, 188));
  }
  // The curve: a glow, the area down to 0 dB and the line itself.
  const auto curveY = [&](double x) { return yOf(SampleResponse(20 * std::pow(10, 3 * (x - plotL) / (plotR - plotL)))); };
  canvas.Paint(plotL, plotT, plotR, plotB,
               [&](double x, double y) {
                 const double cy = curveY(x), zero = yOf(0);
                 return std::max(std::min(cy, zero) - y, y - std::max(cy, zero));
               },
               Solid(WithAlpha(kPushColor, 0.16)));
  canvas.Paint(plotL - 3, plotT - 3, plotR + 3, plotB + 3,
               [&](double x, double y) {
                 // Distance to the curve, from its slope at x.
                 const double cx = std::clamp(x, plotL, plotR);
                 const double y0 = curveY(cx), slope = (curveY(cx + 0.5) - curveY(cx - 0.5));
                 return std::fabs(y - y0) / std::sqrt(1 + slope * slope) + std::fabs(x - cx) - 0.8;
               },
               Solid(WithAlpha(kPushColor, 1.0)));
}

}  // namespace

std::vector<uint8_t> PaintAbout(const TSkinFonts& fonts) {
  TSkinCanvas canvas(kPanelWidth, kPanelHeight, kSupersample);
  PaintFaceplate(canvas, Rgb(72, 81, 94), 23);
  const double screws[4][3] = {{8, 8, 50}, {kPanelWidth - 8, 8, 10}, {kPanelWidth - 8, kPanelHeight - 8, 75}, {8, kPanelHeight - 8, 25}};
  for (const auto& s : screws) PaintScrew(canvas, s[0], s[1], s[2]);

  // The window the credits rise through: smoked glass set into the plate.
  const double wl = 18, wt = 3, wr = 310, wb = 259;
  canvas.Paint(wl - 3, wt - 3, wr + 3, wb + 3, [&](double x, double y) { return RoundRectDistance(x, y, wl - 1.5, wt - 1.0, wr + 1.5, wb + 1.5, 6); },
               Solid(Rgb(255, 255, 255, 0.13)), 0.6);
  canvas.Paint(wl - 3, wt - 3, wr + 3, wb + 3, [&](double x, double y) { return RoundRectDistance(x, y, wl - 1.5, wt - 1.5, wr + 0.5, wb + 0.5, 6); },
               Solid(Rgb(8, 9, 12)));
  canvas.Paint(wl, wt, wr, wb, [&](double x, double y) { return RoundRectDistance(x, y, wl, wt, wr, wb, 5); },
               [&](double x, double y) {
                 const double v = (y - wt) / (wb - wt), u = (x - wl) / (wr - wl);
                 const double glow = 0.05 * std::exp(-std::pow((u - 0.5) / 0.35, 2) - std::pow((v - 0.45) / 0.5, 2));
                 const double top = 0.5 * std::exp(-(y - wt) / 3.0);
                 const double k = (1 - top);
                 return TRgba{(0.075 + glow) * k, (0.085 + glow) * k, (0.10 + glow) * k, 1};
               });

  // Right side: the logo, the response of a typical setting, the version.
  const double cx = 480;
  PaintLogo(canvas, fonts, cx, 10, 70);
  PaintResponse(canvas, fonts, 340, 56, 622, 218);
  canvas.TextCentered(fonts.Regular, "Version " + fonts.Version, cx, 233, 7.5, kLegendDim, 0.6);
  canvas.TextCentered(fonts.Bold, "CLICK ANYWHERE TO RETURN", cx, 247, 6.2, WithAlpha(kLegendDim, 0.7), 1.2);
  return canvas.ResolveRgb();
}

std::vector<uint8_t> PaintWindow() {
  TSkinCanvas canvas(kWindowWidth, kWindowHeight, kSupersample);
  const double w = kWindowWidth, h = kWindowHeight;
  // Smoked glass in one layer, so its alpha stays within what the readout
  // needs: darker towards the rim, the sky's reflection in its upper part,
  // a lit top edge and a darker bottom edge.
  canvas.Paint(0, 0, w, h, [&](double x, double y) { return RoundRectDistance(x, y, 0, 0, w, h, 2.5); },
               [&](double x, double y) {
                 const double u = 2 * x / w - 1, v = 2 * y / h - 1;
                 const double edge = std::max(std::pow(std::fabs(u), 8), std::pow(std::fabs(v), 6));
                 const double sky = 0.45 * (1 - SmoothStep(0.30, 0.50, y / h));
                 const double inside = std::min(1.0, std::min(x, w - x) / 3.0);
                 const double lit = std::exp(-std::pow((y - 1.0) / 0.7, 2)) * inside;
                 const double shade = std::exp(-std::pow((y - (h - 1.0)) / 0.7, 2)) * inside;
                 TRgba color = Mix(Rgb(6, 10, 12), Rgb(150, 162, 172), sky);
                 color = Mix(color, Rgb(215, 224, 230), 0.8 * lit);
                 color = Mix(color, Rgb(0, 0, 0), shade);
                 return WithAlpha(color, std::min(0.26 + 0.12 * edge + 0.03 * lit + 0.03 * shade, 0.415));
               });
  return canvas.ResolveRgba();
}

namespace {

struct TScrollLine {
  double Y;            // ink centre
  const char* Left;    // text, or the left column
  const char* Right;   // right column, or nullptr for one centred text
  double Size;
  bool Bold;
  int Tone;            // 0 light, 1 dim, 2 accent
  double Tracking;
};

}  // namespace

std::vector<uint8_t> PaintScroll(const TSkinFonts& fonts) {
  TSkinCanvas canvas(kScrollWidth, kScrollHeight, kSupersample);
  const TRgba tones[] = {Rgb(238, 234, 222), Rgb(186, 192, 196), kPushColor};
  // Rows 0 to 159 are the title block and rows 365 to 409 the closing
  // block: the about page shows those two bands on their own.
  static const TScrollLine kLines[] = {
      {24, "KORVAST", nullptr, 30, true, 0, 5.0},
      {50, "Q7  PARAMETRIC EQUALISER", nullptr, 8.5, true, 2, 1.6},
      {76, "Version", nullptr, 8.5, false, 1, 0.4},
      {98, "designed and built by", nullptr, 8.0, false, 1, 0.4},
      {113, "QUORREN TAMBLIN", nullptr, 12, true, 0, 1.6},
      {138, "Seven bands for two channels", nullptr, 8.5, false, 0, 0.3},
      {168, "THE BANDS", nullptr, 7.5, true, 2, 1.6},
      {180.5, "Low push and pull", "20 \xE2\x80\x93 100 Hz", 8.0, false, 0, 0.2},
      {193, "Low-mid push", "200 Hz \xE2\x80\x93 1 kHz", 8.0, false, 0, 0.2},
      {205.5, "Mid pull", "200 Hz \xE2\x80\x93 7 kHz", 8.0, false, 0, 0.2},
      {218, "High-mid push", "1.5 \xE2\x80\x93 5 kHz", 8.0, false, 0, 0.2},
      {230.5, "High push and bandwidth", "2 \xE2\x80\x93 16 kHz", 8.0, false, 0, 0.2},
      {243, "High attenuation", "5 \xE2\x80\x93 20 kHz", 8.0, false, 0, 0.2},
      {258, "AT YOUR FINGERTIPS", nullptr, 7.5, true, 2, 1.6},
      {270, "Drag up or down, or the wheel", "turn a knob", 8.0, false, 0, 0.2},
      {280.5, "Ctrl and drag", "fine", 8.0, false, 0, 0.2},
      {291, "Alt and drag", "glide a frequency", 8.0, false, 0, 0.2},
      {301.5, "Shift and click", "reset", 8.0, false, 0, 0.2},
      {312, "Right-click, move a controller", "MIDI learn", 8.0, false, 0, 0.2},
      {322.5, "Drag the display", "change program", 8.0, false, 0, 0.2},
      {333, "Right-click the display", "program menu", 8.0, false, 0, 0.2},
      {343.5, "Double-click the display", "rename", 8.0, false, 0, 0.2},
      {354, "Shift-click the logo", "factory programs", 8.0, false, 0, 0.2},
      {386, "Thank you for making music with Korvast.", nullptr, 8.5, false, 0, 0.2},
      {400, "\xC2\xA9 Quorren Tamblin", nullptr, 7.5, false, 1, 0.4},
  };
  const double mid = kScrollWidth / 2.0, left = 14, right = kScrollWidth - 14;
  for (const TScrollLine& line : kLines) {
    TFont32& font = line.Bold ? fonts.Bold : fonts.Regular;
    std::string text = line.Left;
    if (text == "Version") text += " " + fonts.Version;
    const TRgba color = tones[line.Tone];
    const TRgba shadow = Rgb(0, 0, 0, 0.45);
    if (line.Right == nullptr) {
      canvas.TextCentered(font, text, mid + 0.6, line.Y + 0.8, line.Size, shadow, line.Tracking);
      canvas.TextCentered(font, text, mid, line.Y, line.Size, color, line.Tracking);
      continue;
    }
    // Two columns, aligned on the cap line of the left one.
    const TBox ink = TSkinCanvas::InkBox(font, "H", line.Size);
    const double top = line.Y - (ink.Top + ink.Bottom) / 2;
    canvas.Text(font, text, left + 0.6, top + 0.8, line.Size, TAlign::aLeft, shadow, line.Tracking);
    canvas.Text(font, text, left, top, line.Size, TAlign::aLeft, color, line.Tracking);
    canvas.Text(font, line.Right, right + 0.6, top + 0.8, line.Size, TAlign::aRight, shadow, line.Tracking);
    canvas.Text(font, line.Right, right, top, line.Size, TAlign::aRight, tones[1], line.Tracking);
  }
  // Rules under the title and over the closing lines.
  for (double y : {62.0, 372.0})
    canvas.Paint(60, y - 1, kScrollWidth - 60, y + 1,
                 [&](double x, double y2) { return std::max(std::fabs(y2 - y) - 0.4, std::max(60 - x, x - (kScrollWidth - 60))); },
                 [&](double x, double) { return WithAlpha(kPushColor, 0.7 * (1 - std::pow((x - mid) / (mid - 60), 2))); });
  return canvas.ResolveRgba();
}

}  // namespace korvast::skin
