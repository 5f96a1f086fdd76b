/*
 * Turns touches into a chain of dots and merges the chain when the finger lifts. OnTouched passes
 * each accepted touch to StartTouch, HoldTouch or EndTouch, which open, change and finish the
 * chain. linkLines is the chain itself, with one line for each dot and the last line following the
 * finger. nowLinkLv and maxLinkLv describe the chain's end and must be updated when its length
 * changes. Merge gives the last dot its new level, empties the other cells and, except between
 * guide steps, has FillDots refill them.
 */
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "core/Game.h"
#include "core/GameServices.h"
#include "engine/Canvas.h"
#include "engine/Engine.h"
#include "engine/SceneObject.h"
#include "pieces/Dot.h"
#include "pieces/Line.h"
#include "pieces/Res.h"
#include "services/GameUser.h"

namespace {

// A finger extends the chain only this close to a dot: squared distance over cellWidth².
constexpr float kCatchShare = 0.2f;
constexpr int kChainNotes = 14;

// Plays chain note `note` (1 to 14): "p1" to "p14".
void PlayNote(int note) {
    char name[16];
    size_t head = std::strlen(Res::SFX_DOT_HEAD);
    std::memcpy(name, Res::SFX_DOT_HEAD, head);
    char* end = std::to_chars(name + head, name + sizeof name - 1, note).ptr;
    *end = '\0';
    GameServices::PlayEffect(name);
}

}  // namespace

// Touches are dropped while holdTouchTim runs, so a chain cannot start on dots that are still
// dropping in.
void Game::OnTouched(int /*index*/, TouchBaseType touchType, engine::Vec3 touchPos) {
    if (holdTouchTim > 0 || status != PLAYSTATUS::RUN) {
        return;
    }
    const engine::Canvas* canvas = engine::Engine::Current().scene.GetCanvas();
    engine::Vec2 p;
    if (!canvas || !canvas->ScreenPointToLocal(Object(), touchPos.XY(), p)) {
        return;
    }
    switch (touchType) {
        case TouchBaseType::TouchMove:
            HoldTouch(p);
            break;
        case TouchBaseType::TouchBegan:
            StartTouch(p);
            break;
        default:
            EndTouch(p);
            break;
    }
}

void Game::StartTouch(engine::Vec2 pos) {
    // Noted even in remove mode, because RemoveTap measures the length of the tap from it.
    touchTime = static_cast<float>(engine::Engine::Current().time.unscaledTime);
    if (screen) {
        screen->ResetEmptyTouchTime();
    }
    if (tipStatus == TIPSTATUS::REMOVE) {
        return;
    }
    ClearLine(false, -1);
    int x, y;
    Dot* dot = PointToCell(pos, x, y);
    if (!dot) {
        return;
    }
    needGuideHand = false;
    dot->PlayWave(0);
    Line* line = NewLine(dot);
    line->targetPos = pos;
    linkLines.push_back(line);
    nowLinkLv = maxLinkLv = dot->numberLevel;
    // A new chain always opens with the first note.
    PlayNote(1);
}

void Game::HoldTouch(engine::Vec2 pos) {
    if (tipStatus == TIPSTATUS::REMOVE || linkLines.empty()) {
        return;
    }
    int x, y;
    Dot* dot = PointToCell(pos, x, y);
    // With a cellWidth of 100 the limit is 0.2 * 10000 = 2000, a distance of about 45 from the
    // dot's position.
    if (dot && (pos - dot->Object().LocalPosition()).SqrMagnitude() <=
                   kCatchShare * cellWidth * cellWidth) {
        bool shortened = false;
        size_t count = linkLines.size();
        // Back onto a dot of the chain: the chain ends there again.
        for (size_t i = 0; i + 1 < count; ++i) {
            if (ChainDot(i) != dot) {
                continue;
            }
            // With 5 dots and the finger back on index 1, 5 - 1 - 1 = 3 lines go and 2 stay. The
            // loop leaves out the last dot, so resting on it removes nothing, and at least one
            // line remains.
            ClearLine(false, static_cast<int>(count - i - 1));
            Line* link = linkLines[i];
            // The second entry was the next dot, which has just left the chain; without it this
            // line has a free end again.
            if (link->linkDots.size() > 1) {
                link->linkDots.erase(link->linkDots.begin() + 1);
            }
            nowLinkLv = link->numberLevel;
            maxLinkLv = Board::OtherLevel(nowLinkLv, linkLines.size());
            PlayChainSound();
            shortened = true;
            break;
        }
        Dot* last = ChainDot(linkLines.size() - 1);
        if (!shortened && last && dot != last &&
            Board::Links(nowLinkLv, linkLines.size(), dot->numberLevel)) {
            if (board.Touching(board.Cell(last->CellX(), last->CellY()), board.Cell(x, y))) {
                dot->PlayWave(0);
                linkLines.back()->linkDots.push_back(&dot->Object());
                linkLines.push_back(NewLine(dot));
                nowLinkLv = dot->numberLevel;
                maxLinkLv = Board::OtherLevel(nowLinkLv, linkLines.size());
                PlayChainSound();
            }
        }
    }
    linkLines.back()->targetPos = pos;
}

// A chain of fewer than two dots merges nothing and brings the guide hand back. A longer one
// merges only if its dots are all still on the board, since they may have been replaced while the
// finger was down.
void Game::EndTouch(engine::Vec2 pos) {
    if (tipStatus == TIPSTATUS::REMOVE) {
        RemoveTap(pos);
    } else if (linkLines.size() < 2) {
        needGuideHand = true;
    } else if (ChainOnBoard()) {
        Merge();
    }
    ClearLine(false, -1);
}

void Game::Merge() {
    size_t count = linkLines.size();
    Dot* target = ChainDot(count - 1);
    holdTouchTim += 0.1f;
    if (!isGuide) {
        undoDotTarget = SimpleDot(target->numberLevel, target->mPos);
        undoDotList.SetEmpty();
    }
    GameServices::PlayEffect(Res::SFX_PAGE_FLIP);
    // Cells are collected before the loop below, which gives each merged dot the target's
    // position.
    chain_.clear();
    for (size_t i = 0; i < count; ++i) {
        const Dot* dot = ChainDot(i);
        chain_.push_back(board.Cell(dot->CellX(), dot->CellY()));
    }
    for (size_t i = 0; i + 1 < count; ++i) {
        Dot* dot = ChainDot(i);
        if (!isGuide) {
            undoDotList.Add(SimpleDot(dot->numberLevel, dot->mPos));
        }
        dots[static_cast<size_t>(dot->CellX())][static_cast<size_t>(dot->CellY())] = nullptr;
        dot->mPos = target->mPos;
        dot->UpdatePos(0, &target->Object(), false);
    }
    Board::MergeResult merged = board.Merge(chain_);
    int64_t sum = merged.points;
    int level = merged.level;
    target->UpdateNumLevel(level);
    if (level > nowMaxLv) {
        // Raised before FillDots, so the refill already draws with the new highest level.
        nowMaxLv = level;
        target->PlayTipScale(0, false, 1.5f);
        GameServices::PlayEffect(Res::SFX_NEW_LEVEL);
        if (nowMaxLv >= GameServices::GameAdLevel(screen) && screen) {
            screen->DelayNgs(0.36f);
        }
    }
    if (isGuide) {
        GameUser& user = GameUser::Instance();
        user.guideStep += 1;
        if (user.guideStep < GameUser::kGuideSteps) {
            // The guide's merges neither score nor refill; the next board follows shortly,
            // once however many merges come before it (a second laying would re-lay the board
            // under a chain the player has begun on it).
            engine::Scheduler& scheduler = engine::Engine::Current().scheduler;
            if (!scheduler.IsInvoking(this, "GuideFill")) {
                scheduler.Invoke(this, "GuideFill", 1.0f, [this] { GuideFill(); });
            }
            return;
        }
        // The last guide step comes through to here: the game becomes a normal one, and this merge
        // is scored and refilled like later ones.
        needGuideHand = false;
        isGuide = false;
        if (screen) {
            screen->UpdateGuideHand(false, {0, 0});
        }
        GameUser::Save();
        GameServices::PlayEffect(Res::SFX_PAGE_FLIP_MORE);
    }
    if (screen) {
        screen->AddScore(sum);
    }
    // TipUndo adds this value to the score, so a merge worth 30 points is stored as -30.
    undoScore = -sum;
    FillDots(false);
    if (tipStatus == TIPSTATUS::LIGHT) {
        ClearTipStatus();
    }
}

Dot* Game::ChainDot(size_t i) const {
    const Line* link = linkLines[i];
    return link->linkDots.empty() ? nullptr : link->linkDots[0]->GetComponent<Dot>();
}

// Compares pointers, since a cell may by now hold a different dot from the one that was chained.
bool Game::ChainOnBoard() const {
    for (size_t i = 0; i < linkLines.size(); ++i) {
        const Dot* dot = ChainDot(i);
        if (!dot || DotAt(dot->CellX(), dot->CellY()) != dot) {
            return false;
        }
    }
    return true;
}

void Game::PlayChainSound() {
    // The notes cycle with the chain's length.
    PlayNote(static_cast<int>(linkLines.size() % kChainNotes) + 1);
}
