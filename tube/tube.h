// The tube: its sine and cosine tables, its ends, rings, waves and motion, the
// projected ring points, and the three ways of drawing them.
#pragma once

#include <cstdint>

namespace tube {

struct RingPoint {
  int16_t X;
  int16_t Y;
};

inline constexpr int RingTotal = 21;  // ring 0 the far end, ring 20 the near end
inline constexpr int MaxRingPoints = 44;
inline constexpr int TableSteps = 512;  // one turn

// Parameters.
extern uint8_t FollowTube;
extern int16_t WaveX;
extern int16_t WaveY;
extern uint8_t WaveShift;
extern uint16_t TubeSpeed;

// State.
extern int16_t TubeFront;
extern int16_t TubeBack;
extern int16_t RingSpacing;
extern uint8_t RingCount;
extern uint8_t AngleStep;
extern uint16_t TubePhase;
extern uint16_t WavePhaseX;
extern uint16_t WavePhaseY;
extern int32_t FollowX;
extern int32_t FollowY;
extern uint8_t CheckerBase;
extern int16_t TubeCentreX;
extern int16_t TubeCentreY;
extern int32_t SinTable[TableSteps + 1];
extern int32_t CosTable[TableSteps + 1];
// Point p of ring r at r * RingCount + p; RingCount stays within 3 to 44.
extern RingPoint RingPoints[RingTotal * MaxRingPoints];

void InitTube(int16_t front, int16_t back);
void SetTubeEnds(int16_t front, int16_t back);
void SetRingCount(uint8_t count);
void UpdateTube();

void DrawTubeDots();
void DrawTubeFlat();
void DrawTubeShaded();

// Restores the program-start values of every variable above.
void ResetTube();

}  // namespace tube
