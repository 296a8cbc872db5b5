#include "shell/upcoming.hpp"

#include <algorithm>
#include <cmath>
#include <variant>

#include "shell/glass.hpp"

namespace shell {

namespace {

void add(std::vector<pictures::Key>& keys, const stage::BearPicture& bear, std::uint8_t detail) {
  const pictures::Key key{bear, detail};
  if (std::find(keys.begin(), keys.end(), key) == keys.end()) keys.push_back(key);
}

// A pose eases in from `level` to full at its first frame, then runs `count` of its frames from
// `frame` on (at most `kFramesAhead`), round its cycle when it loops.
void pose_ahead(std::vector<pictures::Key>& keys, bool little, stage::Pose pose, int level,
                int frame, std::uint8_t detail, int count = kFramesAhead) {
  for (int l = std::clamp(level, 0, 10); l < 10; ++l) {
    add(keys, {.little = little, .pose = pose, .level = std::uint8_t(l), .frame = 0}, detail);
  }
  const stage::PoseInfo& info = stage::info(pose.code);
  count = std::min<int>({count, info.frames, kFramesAhead});
  for (int i = 0; i < count; ++i) {
    int f = frame + i;
    if (f >= info.frames) {
      if (info.runs != stage::Runs::Loops) break;
      f -= info.frames;
    }
    add(keys, {.little = little, .pose = pose, .level = 10, .frame = std::uint8_t(f)}, detail);
  }
}

// How many frames of `pose` a clock running from `from` to `to` seconds shows.
int frames_between(stage::PoseCode pose, double from, double to) {
  const stage::PoseInfo& info = stage::info(pose);
  const auto at = [&](double clock) { return std::floor(info.frames * clock / info.cycle); };
  return static_cast<int>(std::clamp(at(to) - at(from) + 1, 1.0, double(kFramesAhead)));
}

// The Act the current beat is, when it poses `who`.
const stage::Act* posing(const stage::Stage& st, stage::Who who) {
  if (st.script.empty()) return nullptr;
  const auto* act = std::get_if<stage::Act>(&st.script.front());
  if (!act || !(who == stage::Who::Big ? act->big : act->little)) return nullptr;
  return act;
}

void now_ahead(std::vector<pictures::Key>& keys, const stage::Stage& st, const stage::Bear& bear,
               stage::Who who) {
  if (!bear.present) return;
  const std::uint8_t detail = detail_for(bear.size);
  const int level = stage::picture_level(bear);
  const stage::Act* act = posing(st, who);
  const double out_at = act ? act->seconds - stage::kEaseSeconds : 0;
  if (act && level < 10 && st.beat_time >= out_at) {
    // Easing out of an Act's pose, the bear holds the frame it reached.
    const int frame = stage::picture_frame(bear);
    for (int l = level - 1; l >= 0; --l) {
      add(keys,
          {.little = bear.little,
           .pose = bear.pose,
           .level = std::uint8_t(l),
           .frame = std::uint8_t(frame)},
          detail);
    }
    return;
  }
  // A bear easing into its pose stays at its first frame until the pose is full; in an Act its
  // frames run only until it eases out.
  const int count =
      act ? frames_between(
                bear.pose.code, bear.clock,
                bear.clock + std::max(out_at - std::max(st.beat_time, stage::kEaseSeconds), 0.0))
          : kFramesAhead;
  pose_ahead(keys, bear.little, bear.pose, level, level < 10 ? 0 : stage::picture_frame(bear),
             detail, count);
  if (bear.next_pose != bear.pose) pose_ahead(keys, bear.little, bear.next_pose, 0, 0, detail);
}

// What the first beat after the current one asks of `bear`, if anything.
void next_ahead(std::vector<pictures::Key>& keys, const stage::Stage& st, const stage::Bear& bear,
                stage::Who who) {
  if (st.script.size() < 2) return;
  const stage::Beat& beat = st.script[1];
  const std::uint8_t detail = detail_for(bear.size);
  if (const auto* act = std::get_if<stage::Act>(&beat)) {
    const auto& pose = who == stage::Who::Big ? act->big : act->little;
    if (pose) {
      pose_ahead(keys, bear.little, *pose, 0, 0, detail,
                 frames_between(pose->code, 0, act->seconds - 2 * stage::kEaseSeconds));
    }
  } else if (const auto* move = std::get_if<stage::Move>(&beat)) {
    const auto& spot = who == stage::Who::Big ? move->big : move->little;
    if (spot) pose_ahead(keys, bear.little, stage::PoseCode::Walk, 10, 0, detail_for(spot->size));
  } else if (std::holds_alternative<stage::Hop>(beat) && who == stage::Who::Big) {
    pose_ahead(keys, false, stage::PoseCode::Hop, 0, 0, detail);
  }
}

}  // namespace

void upcoming(const stage::Stage& stage, std::vector<pictures::Key>& soon,
              std::vector<pictures::Key>& later) {
  now_ahead(soon, stage, stage.big, stage::Who::Big);
  now_ahead(soon, stage, stage.little, stage::Who::Little);
  next_ahead(later, stage, stage.big, stage::Who::Big);
  next_ahead(later, stage, stage.little, stage::Who::Little);
}

std::uint64_t course(std::span<const stage::Stage> stages) {
  std::uint64_t sum = stages.size();
  for (const stage::Stage& st : stages) {
    for (const stage::Bear* bear : {&st.big, &st.little}) {
      const bool full = stage::picture_level(*bear) == 10;
      sum = sum * 0x100000001b3ULL + (std::uint64_t(bear->pose.code) << 2 |
                                      std::uint64_t(full) << 1 | std::uint64_t(bear->present));
    }
  }
  return sum;
}

void rehearse(std::span<const stage::Stage> stages, stage::Rng rng, int frames, double dt,
              std::vector<pictures::Key>& keys) {
  // The frame a pose holds as it eases out depends on the length of the frames to come, which
  // can differ by a little from a sixtieth: of a bear's ease out of the pose it shows in full now,
  // only the first step is asked for, at whichever frame each rehearsal sees, and the rest once
  // it has begun and its frame is known.
  std::vector<stage::BearPicture> full;
  for (const stage::Stage& st : stages) {
    for (const stage::Bear* bear : {&st.big, &st.little}) {
      if (bear->present && stage::picture_level(*bear) == 10) {
        full.push_back({.little = bear->little, .pose = bear->pose});
      }
    }
  }
  const auto unsure = [&](const stage::Picture& picture) {
    const stage::BearPicture* b = picture.bear();
    return b && b->level < 9 && std::any_of(full.begin(), full.end(), [&](const auto& f) {
             return f.little == b->little && f.pose == b->pose;
           });
  };
  std::vector<stage::Stage> ahead(stages.begin(), stages.end());
  // A frame mostly shows what the one before showed: those need no search of the whole list.
  std::vector<pictures::Key> last, shown;
  for (int i = 0; i < frames; ++i) {
    shown.clear();
    for (stage::Stage& st : ahead) {
      st.step(rng, dt);
      for (const stage::Sprite& sprite : st.sprites()) {
        const pictures::Key key{sprite.picture, detail_for(sprite.scale_y)};
        shown.push_back(key);
        if (std::find(last.begin(), last.end(), key) != last.end() || unsure(key.picture)) {
          continue;
        }
        if (std::find(keys.begin(), keys.end(), key) == keys.end()) keys.push_back(key);
      }
    }
    std::swap(last, shown);
  }
}

}  // namespace shell
