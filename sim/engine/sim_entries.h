// The entries of the engine's and the game library's function tables, in
// table order, as lists that the stand-in engine, the stand-in module and the
// tests expand to fill, call or name every entry. The layout checks below tie
// each name to its index.
#pragma once

#include <cstddef>

#include "util/engine.h"

// X(index, name) for the 159 entries of enginefuncs_t.
#define SIM_ENGINE_ENTRIES(X) \
    X(0, pfnPrecacheModel) \
    X(1, pfnPrecacheSound) \
    X(2, pfnSetModel) \
    X(3, pfnModelIndex) \
    X(4, pfnModelFrames) \
    X(5, pfnSetSize) \
    X(6, pfnChangeLevel) \
    X(7, pfnGetSpawnParms) \
    X(8, pfnSaveSpawnParms) \
    X(9, pfnVecToYaw) \
    X(10, pfnVecToAngles) \
    X(11, pfnMoveToOrigin) \
    X(12, pfnChangeYaw) \
    X(13, pfnChangePitch) \
    X(14, pfnFindEntityByString) \
    X(15, pfnGetEntityIllum) \
    X(16, pfnFindEntityInSphere) \
    X(17, pfnFindClientInPVS) \
    X(18, pfnEntitiesInPVS) \
    X(19, pfnMakeVectors) \
    X(20, pfnAngleVectors) \
    X(21, pfnCreateEntity) \
    X(22, pfnRemoveEntity) \
    X(23, pfnCreateNamedEntity) \
    X(24, pfnMakeStatic) \
    X(25, pfnEntIsOnFloor) \
    X(26, pfnDropToFloor) \
    X(27, pfnWalkMove) \
    X(28, pfnSetOrigin) \
    X(29, pfnEmitSound) \
    X(30, pfnEmitAmbientSound) \
    X(31, pfnTraceLine) \
    X(32, pfnTraceToss) \
    X(33, pfnTraceMonsterHull) \
    X(34, pfnTraceHull) \
    X(35, pfnTraceModel) \
    X(36, pfnTraceTexture) \
    X(37, pfnTraceSphere) \
    X(38, pfnGetAimVector) \
    X(39, pfnServerCommand) \
    X(40, pfnServerExecute) \
    X(41, pfnClientCommand) \
    X(42, pfnParticleEffect) \
    X(43, pfnLightStyle) \
    X(44, pfnDecalIndex) \
    X(45, pfnPointContents) \
    X(46, pfnMessageBegin) \
    X(47, pfnMessageEnd) \
    X(48, pfnWriteByte) \
    X(49, pfnWriteChar) \
    X(50, pfnWriteShort) \
    X(51, pfnWriteLong) \
    X(52, pfnWriteAngle) \
    X(53, pfnWriteCoord) \
    X(54, pfnWriteString) \
    X(55, pfnWriteEntity) \
    X(56, pfnCVarRegister) \
    X(57, pfnCVarGetFloat) \
    X(58, pfnCVarGetString) \
    X(59, pfnCVarSetFloat) \
    X(60, pfnCVarSetString) \
    X(61, pfnAlertMessage) \
    X(62, pfnEngineFprintf) \
    X(63, pfnPvAllocEntPrivateData) \
    X(64, pfnPvEntPrivateData) \
    X(65, pfnFreeEntPrivateData) \
    X(66, pfnSzFromIndex) \
    X(67, pfnAllocString) \
    X(68, pfnGetVarsOfEnt) \
    X(69, pfnPEntityOfEntOffset) \
    X(70, pfnEntOffsetOfPEntity) \
    X(71, pfnIndexOfEdict) \
    X(72, pfnPEntityOfEntIndex) \
    X(73, pfnFindEntityByVars) \
    X(74, pfnGetModelPtr) \
    X(75, pfnRegUserMsg) \
    X(76, pfnAnimationAutomove) \
    X(77, pfnGetBonePosition) \
    X(78, pfnFunctionFromName) \
    X(79, pfnNameForFunction) \
    X(80, pfnClientPrintf) \
    X(81, pfnServerPrint) \
    X(82, pfnCmd_Args) \
    X(83, pfnCmd_Argv) \
    X(84, pfnCmd_Argc) \
    X(85, pfnGetAttachment) \
    X(86, pfnCRC32_Init) \
    X(87, pfnCRC32_ProcessBuffer) \
    X(88, pfnCRC32_ProcessByte) \
    X(89, pfnCRC32_Final) \
    X(90, pfnRandomLong) \
    X(91, pfnRandomFloat) \
    X(92, pfnSetView) \
    X(93, pfnTime) \
    X(94, pfnCrosshairAngle) \
    X(95, pfnLoadFileForMe) \
    X(96, pfnFreeFile) \
    X(97, pfnEndSection) \
    X(98, pfnCompareFileTime) \
    X(99, pfnGetGameDir) \
    X(100, pfnCvar_RegisterVariable) \
    X(101, pfnFadeClientVolume) \
    X(102, pfnSetClientMaxspeed) \
    X(103, pfnCreateFakeClient) \
    X(104, pfnRunPlayerMove) \
    X(105, pfnNumberOfEntities) \
    X(106, pfnGetInfoKeyBuffer) \
    X(107, pfnInfoKeyValue) \
    X(108, pfnSetKeyValue) \
    X(109, pfnSetClientKeyValue) \
    X(110, pfnIsMapValid) \
    X(111, pfnStaticDecal) \
    X(112, pfnPrecacheGeneric) \
    X(113, pfnGetPlayerUserId) \
    X(114, pfnBuildSoundMsg) \
    X(115, pfnIsDedicatedServer) \
    X(116, pfnCVarGetPointer) \
    X(117, pfnGetPlayerWONId) \
    X(118, pfnInfo_RemoveKey) \
    X(119, pfnGetPhysicsKeyValue) \
    X(120, pfnSetPhysicsKeyValue) \
    X(121, pfnGetPhysicsInfoString) \
    X(122, pfnPrecacheEvent) \
    X(123, pfnPlaybackEvent) \
    X(124, pfnSetFatPVS) \
    X(125, pfnSetFatPAS) \
    X(126, pfnCheckVisibility) \
    X(127, pfnDeltaSetField) \
    X(128, pfnDeltaUnsetField) \
    X(129, pfnDeltaAddEncoder) \
    X(130, pfnGetCurrentPlayer) \
    X(131, pfnCanSkipPlayer) \
    X(132, pfnDeltaFindField) \
    X(133, pfnDeltaSetFieldByIndex) \
    X(134, pfnDeltaUnsetFieldByIndex) \
    X(135, pfnSetGroupMask) \
    X(136, pfnCreateInstancedBaseline) \
    X(137, pfnCvar_DirectSet) \
    X(138, pfnForceUnmodified) \
    X(139, pfnGetPlayerStats) \
    X(140, pfnAddServerCommand) \
    X(141, pfnVoice_GetClientListening) \
    X(142, pfnVoice_SetClientListening) \
    X(143, pfnGetPlayerAuthId) \
    X(144, pfnSequenceGet) \
    X(145, pfnSequencePickSentence) \
    X(146, pfnGetFileSize) \
    X(147, pfnGetApproxWavePlayLen) \
    X(148, pfnIsCareerMatch) \
    X(149, pfnGetLocalizedStringLength) \
    X(150, pfnRegisterTutorMessageShown) \
    X(151, pfnGetTimesTutorMessageShown) \
    X(152, pfnProcessTutorMessageDecayBuffer) \
    X(153, pfnConstructTutorMessageDecayBuffer) \
    X(154, pfnResetTutorMessageDecayData) \
    X(155, pfnQueryClientCvarValue) \
    X(156, pfnQueryClientCvarValue2) \
    X(157, pfnCheckParm) \
    X(158, pfnPEntityOfEntIndexAllEntities)

// X(index, name) for the 50 entries of DLL_FUNCTIONS.
#define SIM_GAME_ENTRIES(X) \
    X(0, pfnGameInit) \
    X(1, pfnSpawn) \
    X(2, pfnThink) \
    X(3, pfnUse) \
    X(4, pfnTouch) \
    X(5, pfnBlocked) \
    X(6, pfnKeyValue) \
    X(7, pfnSave) \
    X(8, pfnRestore) \
    X(9, pfnSetAbsBox) \
    X(10, pfnSaveWriteFields) \
    X(11, pfnSaveReadFields) \
    X(12, pfnSaveGlobalState) \
    X(13, pfnRestoreGlobalState) \
    X(14, pfnResetGlobalState) \
    X(15, pfnClientConnect) \
    X(16, pfnClientDisconnect) \
    X(17, pfnClientKill) \
    X(18, pfnClientPutInServer) \
    X(19, pfnClientCommand) \
    X(20, pfnClientUserInfoChanged) \
    X(21, pfnServerActivate) \
    X(22, pfnServerDeactivate) \
    X(23, pfnPlayerPreThink) \
    X(24, pfnPlayerPostThink) \
    X(25, pfnStartFrame) \
    X(26, pfnParmsNewLevel) \
    X(27, pfnParmsChangeLevel) \
    X(28, pfnGetGameDescription) \
    X(29, pfnPlayerCustomization) \
    X(30, pfnSpectatorConnect) \
    X(31, pfnSpectatorDisconnect) \
    X(32, pfnSpectatorThink) \
    X(33, pfnSys_Error) \
    X(34, pfnPM_Move) \
    X(35, pfnPM_Init) \
    X(36, pfnPM_FindTextureType) \
    X(37, pfnSetupVisibility) \
    X(38, pfnUpdateClientData) \
    X(39, pfnAddToFullPack) \
    X(40, pfnCreateBaseline) \
    X(41, pfnRegisterEncoders) \
    X(42, pfnGetWeaponData) \
    X(43, pfnCmdStart) \
    X(44, pfnCmdEnd) \
    X(45, pfnConnectionlessPacket) \
    X(46, pfnGetHullBounds) \
    X(47, pfnCreateInstancedBaselines) \
    X(48, pfnInconsistentFile) \
    X(49, pfnAllowLagCompensation)

// X(index, name) for the 5 entries of NEW_DLL_FUNCTIONS.
#define SIM_NEW_GAME_ENTRIES(X) \
    X(0, pfnOnFreeEntPrivateData) \
    X(1, pfnGameShutdown) \
    X(2, pfnShouldCollide) \
    X(3, pfnCvarValue) \
    X(4, pfnCvarValue2)

// Entries of NEW_DLL_FUNCTIONS.
constexpr int SIM_NEW_GAME_FUNCS_COUNT = 5;

// Each listed name sits at its index in its table.
#define SIM_CHECK_ENTRY(table, index, name) \
    static_assert(offsetof(table, name) == (index) * sizeof(void *), #table " entry " #name);
// The lists pass only an index and a name, while SIM_CHECK_ENTRY also needs the struct to look in.
// These three wrappers supply it, one per table. They are undefined again after use, so files
// including this header don't inherit the names, and the lists remain free to be expanded with
// another X.
#define SIM_CHECK_ENGINE_ENTRY(index, name) SIM_CHECK_ENTRY(enginefuncs_t, index, name)
// The struct has to be fixed per list because a name alone doesn't tell the table:
// pfnClientCommand is entry 41 of the engine's table and entry 19 of the game's. Here pfnSpawn,
// index 1, must lie one pointer past the start of DLL_FUNCTIONS, which is 8 bytes where pointers
// take 8 and 4 bytes where they take 4.
#define SIM_CHECK_GAME_ENTRY(index, name) SIM_CHECK_ENTRY(DLL_FUNCTIONS, index, name)
// Indexes start again at 0 for this table, so pfnOnFreeEntPrivateData must be the first member of
// NEW_DLL_FUNCTIONS and pfnCvarValue2 must lie four pointers in. A member inserted ahead of either
// would move it and stop the build.
#define SIM_CHECK_NEW_GAME_ENTRY(index, name) SIM_CHECK_ENTRY(NEW_DLL_FUNCTIONS, index, name)
// Each list unfolds into one static_assert per entry. X(31, pfnTraceLine) becomes a check that
// offsetof(enginefuncs_t, pfnTraceLine) equals 31 pointer sizes, with the message "enginefuncs_t
// entry pfnTraceLine", so a failed build names the entry that moved. The macro ends in its own
// semicolon, which is why none follows here. The checks cost nothing at run time.
SIM_ENGINE_ENTRIES(SIM_CHECK_ENGINE_ENTRY)
SIM_GAME_ENTRIES(SIM_CHECK_GAME_ENTRY)
SIM_NEW_GAME_ENTRIES(SIM_CHECK_NEW_GAME_ENTRY)
#undef SIM_CHECK_ENGINE_ENTRY
#undef SIM_CHECK_GAME_ENTRY
#undef SIM_CHECK_NEW_GAME_ENTRY
#undef SIM_CHECK_ENTRY

// Every list names each entry once: as many names as the table has entries.
#define SIM_COUNT_ENTRY(index, name) +1
static_assert(0 SIM_ENGINE_ENTRIES(SIM_COUNT_ENTRY) == ENGINE_FUNCS_COUNT, "engine entry list");
// Each entry turns into +1, so the condition reads 0 +1 +1 and so on, up to 50. The position
// checks alone can't see an entry that was left out: without X(49, pfnAllowLagCompensation) the
// other 49 would still pass, but the sum would be 49. An entry listed twice would pass its
// position check twice and bring the sum to 51.
static_assert(0 SIM_GAME_ENTRIES(SIM_COUNT_ENTRY) == DLL_FUNCS_COUNT, "game entry list");
// This table is counted against the constant defined above in this header, while the other two use
// constants that come with the include. A new entry therefore needs three changes together: the
// struct, the list and SIM_NEW_GAME_FUNCS_COUNT.
static_assert(0 SIM_NEW_GAME_ENTRIES(SIM_COUNT_ENTRY) == SIM_NEW_GAME_FUNCS_COUNT, "extended game entry list");
// The count above compares the list with a constant from the same header, so both could stay at 5
// while the struct grew. The size ties them to the struct itself: a sixth function pointer would
// make it six pointers long and fail here. The test relies on the table holding nothing but
// pointer-sized members.
static_assert(sizeof(NEW_DLL_FUNCTIONS) == SIM_NEW_GAME_FUNCS_COUNT * sizeof(void *), "extended game table size");
#undef SIM_COUNT_ENTRY

// Entry names by index ("pfnTraceLine"), null outside the table.
const char *SimEngineEntryName(int index);
// The index counts within DLL_FUNCTIONS, so it can't be exchanged with one for SimEngineEntryName:
// entry 1 is pfnSpawn here and pfnPrecacheSound there. Entries of NEW_DLL_FUNCTIONS number from 0
// as well and don't belong to this lookup's range of 0 to 49.
const char *SimGameEntryName(int index);
