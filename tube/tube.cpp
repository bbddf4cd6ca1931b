// Placeholder until the tube lands.
#include "tube/tube.h"

uint8_t FollowTube = 1;
int16_t WaveX = 2;
int16_t WaveY = 3;
uint8_t WaveShift = 2;
uint16_t TubeSpeed = 10;
int16_t TubeFront, TubeBack, RingSpacing;
uint8_t RingCount, AngleStep;
uint16_t TubePhase, WavePhaseX, WavePhaseY;
int32_t FollowX, FollowY;
uint8_t CheckerBase;
int16_t TubeCentreX, TubeCentreY;
int32_t SinTable[TableSteps + 1];
int32_t CosTable[TableSteps + 1];
RingPoint RingPoints[RingTotal * MaxRingPoints];

void InitTube(int16_t front, int16_t back) { SetTubeEnds(front, back); SetRingCount(22); }
void SetTubeEnds(int16_t front, int16_t back) { TubeFront = front; TubeBack = back; }
void SetRingCount(uint8_t count) { RingCount = count; AngleStep = static_cast<uint8_t>(512 / count); }
void UpdateTube() {}
void DrawTubeDots() {}
void DrawTubeFlat() {}
void DrawTubeShaded() {}
void ResetTube() {}
