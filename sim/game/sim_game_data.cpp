// The stand-in game module's constant tables and their look-ups: the weapons
// of each game with their real ids, slots and ammunition, the ammunition
// kinds, the pickups and their respawn times, the tfc player classes, and
// what each exported class makes of its entity.
#include <cstring>

#include "game/sim_game_internal.h"

// Fire modes, as {attack, ammo per shot, damage, pellets, spread, range,
// blast radius, delay, damage bits, death-notice name}.
#define SIM_NO_FIRE {SIM_ATTACK_NONE, 0, 0.0f, 0, 0.0f, 0.0f, 0.0f, 0.0f, 0, nullptr}
// A club row takes no ammunition (0 per shot), strikes once, and reaches 64 units with neither
// spread nor blast. Only the damage and the delay differ between weapons: SIM_MELEE(25.0f, 0.5f)
// becomes {SIM_ATTACK_MELEE, 0, 25.0f, 1, 0.0f, 64.0f, 0.0f, 0.5f, SIM_DMG_CLUB, nullptr}. The
// order of the values has to follow the fire mode's fields, as nothing names them here.
#define SIM_MELEE(damage, delay) {SIM_ATTACK_MELEE, 0, damage, 1, 0.0f, 64.0f, 0.0f, delay, SIM_DMG_CLUB, nullptr}

// One table holds the weapons of all the games, and ids and names repeat between them: id 1 is
// weapon_crowbar in valve, weapon_axe in dmc and weapon_m92s in velmora, and weapon_shotgun stands
// in both valve and dmc. A row is therefore identified by its game together with its id or name.
// Gearbox plays the valve rows too, so a new gearbox weapon needs an id and a name that no valve
// row uses; the valve rows come first and would win the look-up. A clip of -1 marks a weapon
// without one.
const SimGameWeapon sim_game_weapons[] = {
    // valve
    {SIM_GAME_VALVE, 1, "weapon_crowbar", 0, 0, nullptr, nullptr, -1, 0, 0.0f, 0, "models/w_crowbar.mdl",
     SIM_MELEE(25.0f, 0.5f), SIM_NO_FIRE},
    {SIM_GAME_VALVE, 2, "weapon_9mmhandgun", 1, 0, "9mm", nullptr, 17, 17, 1.5f, 0, "models/w_9mmhandgun.mdl",
     {SIM_ATTACK_BULLETS, 1, 12.0f, 1, 0.01f, 8192.0f, 0.0f, 0.3f, SIM_DMG_BULLET, nullptr},
     {SIM_ATTACK_BULLETS, 1, 12.0f, 1, 0.1f, 8192.0f, 0.0f, 0.2f, SIM_DMG_BULLET, nullptr}},
    {SIM_GAME_VALVE, 3, "weapon_357", 1, 1, "357", nullptr, 6, 6, 2.0f, 0, "models/w_357.mdl",
     {SIM_ATTACK_BULLETS, 1, 40.0f, 1, 0.01f, 8192.0f, 0.0f, 0.75f, SIM_DMG_BULLET, nullptr}, SIM_NO_FIRE},
    {SIM_GAME_VALVE, 4, "weapon_9mmAR", 2, 0, "9mm", "ARgrenades", 50, 25, 1.5f, 0, "models/w_9mmAR.mdl",
     {SIM_ATTACK_BULLETS, 1, 8.0f, 1, 0.05f, 8192.0f, 0.0f, 0.1f, SIM_DMG_BULLET, nullptr},
     {SIM_ATTACK_EXPLOSIVE, 1, 100.0f, 1, 0.0f, 1024.0f, 250.0f, 1.0f, SIM_DMG_BLAST, "grenade"}},
    {SIM_GAME_VALVE, 7, "weapon_shotgun", 2, 1, "buckshot", nullptr, 8, 12, 1.5f, 0, "models/w_shotgun.mdl",
     {SIM_ATTACK_BULLETS, 1, 6.0f, 6, 0.08f, 2048.0f, 0.0f, 0.75f, SIM_DMG_BULLET, nullptr},
     {SIM_ATTACK_BULLETS, 2, 6.0f, 12, 0.08f, 2048.0f, 0.0f, 1.5f, SIM_DMG_BULLET, nullptr}},
    {SIM_GAME_VALVE, 6, "weapon_crossbow", 2, 2, "bolts", nullptr, 5, 5, 4.5f, 0, "models/w_crossbow.mdl",
     {SIM_ATTACK_BULLETS, 1, 60.0f, 1, 0.0f, 8192.0f, 0.0f, 0.75f, SIM_DMG_BULLET, nullptr}, SIM_NO_FIRE},
    {SIM_GAME_VALVE, 8, "weapon_rpg", 3, 0, "rockets", nullptr, 1, 1, 2.0f, 0, "models/w_rpg.mdl",
     {SIM_ATTACK_EXPLOSIVE, 1, 100.0f, 1, 0.0f, 8192.0f, 250.0f, 1.5f, SIM_DMG_BLAST, "rpg_rocket"}, SIM_NO_FIRE},
    // The gauss charge: damage is the full 200 after SIM_GAME_GAUSS_FULL_CHARGE.
    {SIM_GAME_VALVE, 9, "weapon_gauss", 3, 1, "uranium", nullptr, -1, 20, 0.0f, 0, "models/w_gauss.mdl",
     {SIM_ATTACK_BULLETS, 2, 20.0f, 1, 0.0f, 8192.0f, 0.0f, 0.2f, SIM_DMG_BULLET, nullptr},
     {SIM_ATTACK_CHARGE, 1, 200.0f, 1, 0.0f, 8192.0f, 0.0f, 1.0f, SIM_DMG_BULLET, nullptr}},
    {SIM_GAME_VALVE, 10, "weapon_egon", 3, 2, "uranium", nullptr, -1, 20, 0.0f, 0, "models/w_egon.mdl",
     {SIM_ATTACK_HELD, 1, 14.0f, 1, 0.0f, 2048.0f, 0.0f, 0.1f, SIM_DMG_ENERGYBEAM, nullptr}, SIM_NO_FIRE},
    {SIM_GAME_VALVE, 11, "weapon_hornetgun", 3, 3, "Hornets", nullptr, -1, 8, 0.0f, 6, "models/w_hgun.mdl",
     {SIM_ATTACK_BULLETS, 1, 7.0f, 1, 0.02f, 8192.0f, 0.0f, 0.25f, SIM_DMG_BULLET, "hornet"},
     {SIM_ATTACK_HELD, 1, 7.0f, 1, 0.1f, 8192.0f, 0.0f, 0.1f, SIM_DMG_BULLET, "hornet"}},
    {SIM_GAME_VALVE, 12, "weapon_handgrenade", 4, 0, "Hand Grenade", nullptr, -1, 5, 0.0f, 24, "models/w_grenade.mdl",
     {SIM_ATTACK_GRENADE, 1, 100.0f, 1, 0.0f, 0.0f, 250.0f, 0.5f, SIM_DMG_BLAST, "grenade"}, SIM_NO_FIRE},
    {SIM_GAME_VALVE, 13, "weapon_tripmine", 4, 2, "Trip Mine", nullptr, -1, 1, 0.0f, 24, "models/v_tripmine.mdl",
     {SIM_ATTACK_TRIPMINE, 1, 150.0f, 1, 0.0f, 128.0f, 375.0f, 0.3f, SIM_DMG_BLAST, "tripmine"}, SIM_NO_FIRE},
    {SIM_GAME_VALVE, 14, "weapon_satchel", 4, 1, "Satchel Charge", nullptr, -1, 1, 0.0f, 25, "models/w_satchel.mdl",
     {SIM_ATTACK_SATCHEL, 1, 150.0f, 1, 0.0f, 0.0f, 375.0f, 1.0f, SIM_DMG_BLAST, "satchel"},
     {SIM_ATTACK_SATCHEL, 1, 150.0f, 1, 0.0f, 0.0f, 375.0f, 1.0f, SIM_DMG_BLAST, "satchel"}},
    {SIM_GAME_VALVE, 15, "weapon_snark", 4, 3, "Snarks", nullptr, -1, 5, 0.0f, 24, "models/w_sqknest.mdl",
     {SIM_ATTACK_SNARK, 1, 10.0f, 1, 0.0f, 0.0f, 0.0f, 0.3f, SIM_DMG_SLASH, "snark"}, SIM_NO_FIRE},
    // dmc: ids 1..8 are the weapon slots; the messages carry the item bit
    // of each (1 << (id - 1)). No clips.
    {SIM_GAME_DMC, 1, "weapon_axe", 1, 0, nullptr, nullptr, -1, 0, 0.0f, 0, nullptr, SIM_MELEE(20.0f, 0.5f),
     SIM_NO_FIRE},
    {SIM_GAME_DMC, 2, "weapon_shotgun", 2, 0, "shells", nullptr, -1, 0, 0.0f, 0, nullptr,
     {SIM_ATTACK_BULLETS, 1, 4.0f, 6, 0.04f, 2048.0f, 0.0f, 0.5f, SIM_DMG_BULLET, "shotgun"}, SIM_NO_FIRE},
    {SIM_GAME_DMC, 3, "weapon_doubleshotgun", 3, 0, "shells", nullptr, -1, 5, 0.0f, 0, nullptr,
     {SIM_ATTACK_BULLETS, 2, 4.0f, 14, 0.1f, 2048.0f, 0.0f, 0.7f, SIM_DMG_BULLET, "doubleshotgun"}, SIM_NO_FIRE},
    {SIM_GAME_DMC, 4, "weapon_nailgun", 4, 0, "nails", nullptr, -1, 30, 0.0f, 0, nullptr,
     {SIM_ATTACK_BULLETS, 1, 9.0f, 1, 0.02f, 8192.0f, 0.0f, 0.1f, SIM_DMG_BULLET, "nailgun"}, SIM_NO_FIRE},
    {SIM_GAME_DMC, 5, "weapon_supernail", 5, 0, "nails", nullptr, -1, 30, 0.0f, 0, nullptr,
     {SIM_ATTACK_BULLETS, 2, 18.0f, 1, 0.02f, 8192.0f, 0.0f, 0.1f, SIM_DMG_BULLET, "supernail"}, SIM_NO_FIRE},
    {SIM_GAME_DMC, 6, "weapon_grenadel", 6, 0, "rockets", nullptr, -1, 5, 0.0f, 0, nullptr,
     {SIM_ATTACK_EXPLOSIVE, 1, 120.0f, 1, 0.0f, 1024.0f, 160.0f, 0.6f, SIM_DMG_BLAST, "grenade"}, SIM_NO_FIRE},
    {SIM_GAME_DMC, 7, "weapon_rocketl", 7, 0, "rockets", nullptr, -1, 5, 0.0f, 0, nullptr,
     {SIM_ATTACK_EXPLOSIVE, 1, 120.0f, 1, 0.0f, 8192.0f, 160.0f, 0.8f, SIM_DMG_BLAST, "rocket"}, SIM_NO_FIRE},
    {SIM_GAME_DMC, 8, "weapon_lightning", 8, 0, "cells", nullptr, -1, 15, 0.0f, 0, nullptr,
     {SIM_ATTACK_HELD, 1, 30.0f, 1, 0.0f, 600.0f, 0.0f, 0.1f, SIM_DMG_SHOCK, "lightning"}, SIM_NO_FIRE},
    // frontline: the pistols, shotguns, submachine guns, rifles and the
    // heavy machine gun its weapon menus offer, every one a bullet gun.
#define SIM_FL_GUN(id, name, slot, position, ammo, clip, damage, pellets, spread, delay) \
    {SIM_GAME_FRONTLINE, id, name, slot, position, ammo, nullptr, clip, clip, 2.5f, 0, nullptr, \
     {SIM_ATTACK_BULLETS, 1, damage, pellets, spread, 8192.0f, 0.0f, delay, SIM_DMG_BULLET, nullptr}, SIM_NO_FIRE}
    SIM_FL_GUN(26, "weapon_mk23", 1, 0, "45acp", 12, 20.0f, 1, 0.02f, 0.3f),
    SIM_FL_GUN(23, "weapon_beretta", 1, 1, "9mm", 15, 16.0f, 1, 0.02f, 0.25f),
    SIM_FL_GUN(22, "weapon_spas12", 2, 0, "buckshot", 8, 8.0f, 6, 0.08f, 0.9f),
    SIM_FL_GUN(11, "weapon_rs202m2", 2, 1, "buckshot", 6, 9.0f, 6, 0.08f, 1.0f),
    SIM_FL_GUN(20, "weapon_mp5a2", 3, 0, "9mm", 30, 10.0f, 1, 0.04f, 0.08f),
    SIM_FL_GUN(16, "weapon_mp5sd", 3, 1, "9mm", 30, 9.0f, 1, 0.04f, 0.08f),
    SIM_FL_GUN(25, "weapon_mac10", 3, 2, "45acp", 30, 9.0f, 1, 0.06f, 0.07f),
    SIM_FL_GUN(21, "weapon_ump45", 3, 3, "45acp", 25, 12.0f, 1, 0.04f, 0.1f),
    SIM_FL_GUN(27, "weapon_msg90", 4, 0, "762", 5, 60.0f, 1, 0.0f, 1.2f),
    SIM_FL_GUN(9, "weapon_sako", 4, 1, "762", 5, 70.0f, 1, 0.0f, 1.5f),
    SIM_FL_GUN(17, "weapon_m4", 4, 2, "556", 30, 14.0f, 1, 0.03f, 0.1f),
    SIM_FL_GUN(28, "weapon_famas", 4, 3, "556", 25, 14.0f, 1, 0.03f, 0.09f),
    SIM_FL_GUN(10, "weapon_ak5", 4, 4, "556", 30, 15.0f, 1, 0.03f, 0.1f),
    SIM_FL_GUN(29, "weapon_hk21", 5, 0, "556", 100, 15.0f, 1, 0.05f, 0.1f),
    // tfc: no clips, every gun shoots from the store.
    {SIM_GAME_TFC, 5, "tf_weapon_axe", 0, 0, nullptr, nullptr, -1, 0, 0.0f, 0, nullptr, SIM_MELEE(25.0f, 0.4f),
     SIM_NO_FIRE},
    {SIM_GAME_TFC, 23, "tf_weapon_knife", 0, 1, nullptr, nullptr, -1, 0, 0.0f, 0, nullptr, SIM_MELEE(36.0f, 0.4f),
     SIM_NO_FIRE},
    // The spanner's ammunition is the engineer's cells: what it builds and repairs with.
    {SIM_GAME_TFC, 4, "tf_weapon_spanner", 0, 2, "cells", nullptr, -1, 0, 0.0f, 0, nullptr,
     SIM_MELEE(20.0f, 0.4f), SIM_NO_FIRE},
    {SIM_GAME_TFC, 3, "tf_weapon_medikit", 0, 3, nullptr, nullptr, -1, 0, 0.0f, 0, nullptr,
     SIM_MELEE(10.0f, 0.4f), SIM_NO_FIRE},
    {SIM_GAME_TFC, 6, "tf_weapon_sniperrifle", 1, 0, "shells", nullptr, -1, 0, 0.0f, 0, nullptr,
     {SIM_ATTACK_BULLETS, 1, 50.0f, 1, 0.0f, 8192.0f, 0.0f, 1.5f, SIM_DMG_BULLET, nullptr}, SIM_NO_FIRE},
    {SIM_GAME_TFC, 7, "tf_weapon_autorifle", 1, 1, "shells", nullptr, -1, 0, 0.0f, 0, nullptr,
     {SIM_ATTACK_BULLETS, 1, 8.0f, 1, 0.01f, 8192.0f, 0.0f, 0.1f, SIM_DMG_BULLET, nullptr}, SIM_NO_FIRE},
    {SIM_GAME_TFC, 8, "tf_weapon_shotgun", 1, 2, "shells", nullptr, -1, 0, 0.0f, 0, nullptr,
     {SIM_ATTACK_BULLETS, 1, 4.0f, 6, 0.04f, 2048.0f, 0.0f, 0.5f, SIM_DMG_BULLET, nullptr}, SIM_NO_FIRE},
    {SIM_GAME_TFC, 20, "tf_weapon_tranq", 1, 3, "shells", nullptr, -1, 0, 0.0f, 0, nullptr,
     {SIM_ATTACK_BULLETS, 1, 20.0f, 1, 0.0f, 8192.0f, 0.0f, 1.5f, SIM_DMG_BULLET, "tranq"}, SIM_NO_FIRE},
    {SIM_GAME_TFC, 21, "tf_weapon_railgun", 1, 4, "nails", nullptr, -1, 0, 0.0f, 0, nullptr,
     {SIM_ATTACK_BULLETS, 1, 25.0f, 1, 0.0f, 8192.0f, 0.0f, 0.4f, SIM_DMG_BULLET, "railgun"}, SIM_NO_FIRE},
    {SIM_GAME_TFC, 9, "tf_weapon_supershotgun", 2, 0, "shells", nullptr, -1, 0, 0.0f, 0, nullptr,
     {SIM_ATTACK_BULLETS, 2, 4.0f, 14, 0.08f, 2048.0f, 0.0f, 0.7f, SIM_DMG_BULLET, nullptr}, SIM_NO_FIRE},
    {SIM_GAME_TFC, 10, "tf_weapon_ng", 3, 0, "nails", nullptr, -1, 0, 0.0f, 0, nullptr,
     {SIM_ATTACK_BULLETS, 1, 9.0f, 1, 0.02f, 8192.0f, 0.0f, 0.1f, SIM_DMG_BULLET, "nails"}, SIM_NO_FIRE},
    {SIM_GAME_TFC, 11, "tf_weapon_superng", 3, 1, "nails", nullptr, -1, 0, 0.0f, 0, nullptr,
     {SIM_ATTACK_BULLETS, 2, 13.0f, 1, 0.03f, 8192.0f, 0.0f, 0.1f, SIM_DMG_BULLET, "supernails"}, SIM_NO_FIRE},
    {SIM_GAME_TFC, 12, "tf_weapon_gl", 3, 2, "rockets", nullptr, -1, 0, 0.0f, 0, nullptr,
     {SIM_ATTACK_EXPLOSIVE, 1, 100.0f, 1, 0.0f, 1024.0f, 200.0f, 0.6f, SIM_DMG_BLAST, "gl_grenade"}, SIM_NO_FIRE},
    {SIM_GAME_TFC, 13, "tf_weapon_flamethrower", 3, 3, "cells", nullptr, -1, 0, 0.0f, 0, nullptr,
     {SIM_ATTACK_BULLETS, 1, 15.0f, 1, 0.05f, 300.0f, 0.0f, 0.15f, SIM_DMG_BURN, "flames"}, SIM_NO_FIRE},
    {SIM_GAME_TFC, 14, "tf_weapon_rpg", 4, 0, "rockets", nullptr, -1, 0, 0.0f, 0, nullptr,
     {SIM_ATTACK_EXPLOSIVE, 1, 100.0f, 1, 0.0f, 8192.0f, 200.0f, 0.8f, SIM_DMG_BLAST, "rocket"}, SIM_NO_FIRE},
    {SIM_GAME_TFC, 15, "tf_weapon_ic", 4, 1, "rockets", nullptr, -1, 0, 0.0f, 0, nullptr,
     {SIM_ATTACK_EXPLOSIVE, 1, 60.0f, 1, 0.0f, 8192.0f, 150.0f, 1.2f, SIM_DMG_BURN, "incendiary"}, SIM_NO_FIRE},
    {SIM_GAME_TFC, 17, "tf_weapon_ac", 4, 2, "shells", nullptr, -1, 0, 0.0f, 0, nullptr,
     {SIM_ATTACK_BULLETS, 1, 6.0f, 2, 0.05f, 8192.0f, 0.0f, 0.1f, SIM_DMG_BULLET, nullptr}, SIM_NO_FIRE},
    // gearbox: its own weapons with the ids it gives them; the valve ones
    // above are its too.
    {SIM_GAME_GEARBOX, 18, "weapon_pipewrench", 0, 1, nullptr, nullptr, -1, 0, 0.0f, 0, "models/w_pipe_wrench.mdl",
     SIM_MELEE(22.0f, 0.5f), SIM_NO_FIRE},
    {SIM_GAME_GEARBOX, 25, "weapon_knife", 0, 2, nullptr, nullptr, -1, 0, 0.0f, 0, "models/w_knife.mdl",
     SIM_MELEE(18.0f, 0.4f), SIM_NO_FIRE},
    {SIM_GAME_GEARBOX, 17, "weapon_eagle", 1, 2, "357", nullptr, 7, 7, 1.5f, 0, "models/w_desert_eagle.mdl",
     {SIM_ATTACK_BULLETS, 1, 34.0f, 1, 0.01f, 8192.0f, 0.0f, 0.25f, SIM_DMG_BULLET, nullptr}, SIM_NO_FIRE},
    {SIM_GAME_GEARBOX, 19, "weapon_m249", 5, 0, "556", nullptr, 50, 50, 3.8f, 0, "models/w_saw.mdl",
     {SIM_ATTACK_BULLETS, 1, 12.0f, 1, 0.06f, 8192.0f, 0.0f, 0.1f, SIM_DMG_BULLET, nullptr}, SIM_NO_FIRE},
    {SIM_GAME_GEARBOX, 24, "weapon_sniperrifle", 5, 2, "762", nullptr, 5, 5, 2.3f, 0, "models/w_m40a1.mdl",
     {SIM_ATTACK_BULLETS, 1, 110.0f, 1, 0.0f, 8192.0f, 0.0f, 1.5f, SIM_DMG_BULLET, nullptr}, SIM_NO_FIRE},
    {SIM_GAME_GEARBOX, 20, "weapon_displacer", 5, 1, "uranium", nullptr, -1, 40, 0.0f, 0, "models/w_displacer.mdl",
     {SIM_ATTACK_EXPLOSIVE, 20, 250.0f, 1, 0.0f, 8192.0f, 300.0f, 5.0f, SIM_DMG_ENERGYBEAM, "displacer_ball"},
     SIM_NO_FIRE},
    {SIM_GAME_GEARBOX, 22, "weapon_shockrifle", 6, 0, "Shocks", nullptr, -1, 10, 0.0f, 0, "models/w_shock_rifle.mdl",
     {SIM_ATTACK_BULLETS, 1, 15.0f, 1, 0.02f, 2048.0f, 0.0f, 0.1f, SIM_DMG_SHOCK, "shock_beam"}, SIM_NO_FIRE},
    {SIM_GAME_GEARBOX, 23, "weapon_sporelauncher", 6, 1, "spores", nullptr, 5, 5, 2.0f, 0, "models/w_spore_launcher.mdl",
     {SIM_ATTACK_EXPLOSIVE, 1, 100.0f, 1, 0.0f, 8192.0f, 200.0f, 0.5f, SIM_DMG_BLAST, "spore"}, SIM_NO_FIRE},
    // velmora: the Haldar's guns and the Vessik's arms, with the ids the
    // module gives them; the hand ("weapon_main") needs no ammunition.
    {SIM_GAME_VELMORA, 5, "weapon_couteau", 0, 0, nullptr, nullptr, -1, 0, 0.0f, 0, "models/w_couteau.mdl",
     SIM_MELEE(25.0f, 0.4f), SIM_NO_FIRE},
    {SIM_GAME_VELMORA, 11, "weapon_baton", 0, 1, nullptr, nullptr, -1, 0, 0.0f, 0, "models/w_baton.mdl",
     SIM_MELEE(30.0f, 0.5f), SIM_NO_FIRE},
    {SIM_GAME_VELMORA, 10, "weapon_coutves", 0, 2, nullptr, nullptr, -1, 0, 0.0f, 0, "models/w_coutves.mdl",
     SIM_MELEE(25.0f, 0.4f), SIM_NO_FIRE},
    {SIM_GAME_VELMORA, 1, "weapon_m92s", 1, 0, "9mm", nullptr, 15, 15, 1.5f, 0, "models/w_m92s.mdl",
     {SIM_ATTACK_BULLETS, 1, 12.0f, 1, 0.01f, 8192.0f, 0.0f, 0.3f, SIM_DMG_BULLET, nullptr}, SIM_NO_FIRE},
    {SIM_GAME_VELMORA, 2, "weapon_mp5sd1", 2, 0, "9mm", nullptr, 30, 30, 2.0f, 0, "models/w_mp5sd1.mdl",
     {SIM_ATTACK_BULLETS, 1, 8.0f, 1, 0.04f, 8192.0f, 0.0f, 0.1f, SIM_DMG_BULLET, nullptr}, SIM_NO_FIRE},
    {SIM_GAME_VELMORA, 3, "weapon_m16", 2, 1, "556", nullptr, 30, 30, 2.0f, 0, "models/w_m16.mdl",
     {SIM_ATTACK_BULLETS, 1, 10.0f, 1, 0.03f, 8192.0f, 0.0f, 0.1f, SIM_DMG_BULLET, nullptr}, SIM_NO_FIRE},
    // The p90's second fire is a burst of three.
    {SIM_GAME_VELMORA, 4, "weapon_p90", 2, 2, "57mm", nullptr, 50, 50, 2.5f, 0, "models/w_p90.mdl",
     {SIM_ATTACK_BULLETS, 1, 7.0f, 1, 0.05f, 8192.0f, 0.0f, 0.07f, SIM_DMG_BULLET, nullptr},
     {SIM_ATTACK_BULLETS, 3, 7.0f, 3, 0.02f, 8192.0f, 0.0f, 1.0f, SIM_DMG_BULLET, nullptr}},
    {SIM_GAME_VELMORA, 17, "weapon_psg1", 3, 0, "762", nullptr, 5, 5, 3.0f, 0, "models/w_psg1.mdl",
     {SIM_ATTACK_BULLETS, 1, 90.0f, 1, 0.0f, 8192.0f, 0.0f, 1.0f, SIM_DMG_BULLET, nullptr}, SIM_NO_FIRE},
    {SIM_GAME_VELMORA, 9, "weapon_pell", 3, 1, "energy", nullptr, -1, 40, 0.0f, 0, "models/w_pell.mdl",
     {SIM_ATTACK_BULLETS, 1, 14.0f, 1, 0.02f, 4096.0f, 0.0f, 0.3f, SIM_DMG_ENERGYBEAM, nullptr}, SIM_NO_FIRE},
    {SIM_GAME_VELMORA, 23, "weapon_pellarc", 3, 2, "energy", nullptr, -1, 40, 0.0f, 0, "models/w_pellarc.mdl",
     {SIM_ATTACK_BULLETS, 2, 8.0f, 6, 0.1f, 1024.0f, 0.0f, 0.5f, SIM_DMG_ENERGYBEAM, nullptr}, SIM_NO_FIRE},
    {SIM_GAME_VELMORA, 6, "weapon_ter", 4, 0, "rockets", nullptr, 1, 1, 2.0f, 0, "models/w_ter.mdl",
     {SIM_ATTACK_EXPLOSIVE, 1, 100.0f, 1, 0.0f, 8192.0f, 250.0f, 1.5f, SIM_DMG_BLAST, nullptr}, SIM_NO_FIRE},
    {SIM_GAME_VELMORA, 8, "weapon_lance", 4, 1, "lances", nullptr, -1, 5, 0.0f, 0, "models/w_lance.mdl",
     {SIM_ATTACK_EXPLOSIVE, 1, 80.0f, 1, 0.0f, 8192.0f, 150.0f, 1.0f, SIM_DMG_BLAST, "lance_proj"}, SIM_NO_FIRE},
    {SIM_GAME_VELMORA, 15, "weapon_grubbin", 4, 2, "grubbins", nullptr, -1, 5, 0.0f, 0, "models/w_grubbin.mdl",
     {SIM_ATTACK_EXPLOSIVE, 1, 40.0f, 1, 0.0f, 1024.0f, 100.0f, 1.0f, SIM_DMG_SLASH, "monster_grubbin"},
     SIM_NO_FIRE},
    {SIM_GAME_VELMORA, 16, "weapon_main", 5, 0, nullptr, nullptr, -1, 0, 0.0f, 0, nullptr,
     {SIM_ATTACK_HELD, 0, 8.0f, 1, 0.02f, 4500.0f, 0.0f, 0.25f, SIM_DMG_SHOCK, nullptr},
     {SIM_ATTACK_BULLETS, 0, 20.0f, 1, 0.0f, 3450.0f, 0.0f, 1.0f, SIM_DMG_SHOCK, nullptr}},
    {SIM_GAME_VELMORA, 7, "weapon_grenade", 6, 0, "Hand Grenade", nullptr, -1, 3, 0.0f, 24, "models/w_grenade.mdl",
     {SIM_ATTACK_GRENADE, 1, 100.0f, 1, 0.0f, 0.0f, 250.0f, 0.5f, SIM_DMG_BLAST, "grenade"}, SIM_NO_FIRE},
    {SIM_GAME_VELMORA, 12, "weapon_gacves", 6, 1, "gacves", nullptr, -1, 3, 0.0f, 24, "models/w_gacves.mdl",
     {SIM_ATTACK_GRENADE, 1, 60.0f, 1, 0.0f, 0.0f, 200.0f, 0.5f, SIM_DMG_BLAST, "gacves"}, SIM_NO_FIRE},
    // holywars: the jackhammer, held down; no clips.
    {SIM_GAME_HOLYWARS, 15, "weapon_jackhammer", 0, 0, nullptr, nullptr, -1, 0, 0.0f, 0, "models/w_jackhammer.mdl",
     SIM_MELEE(20.0f, 0.25f), SIM_NO_FIRE},
    {SIM_GAME_HOLYWARS, 16, "weapon_doubleshotgun", 1, 0, "shells", nullptr, -1, 10, 0.0f, 0,
     "models/w_doubleshotgun.mdl",
     {SIM_ATTACK_BULLETS, 2, 6.0f, 14, 0.1f, 2048.0f, 0.0f, 1.0f, SIM_DMG_BULLET, nullptr}, SIM_NO_FIRE},
    {SIM_GAME_HOLYWARS, 17, "weapon_machinegun", 2, 0, "bullets", nullptr, -1, 50, 0.0f, 0, "models/w_machinegun.mdl",
     {SIM_ATTACK_BULLETS, 1, 9.0f, 1, 0.04f, 8192.0f, 0.0f, 0.1f, SIM_DMG_BULLET, nullptr}, SIM_NO_FIRE},
    {SIM_GAME_HOLYWARS, 18, "weapon_rocketlauncher", 3, 0, "rockets", nullptr, -1, 5, 0.0f, 0,
     "models/w_rocketlauncher.mdl",
     {SIM_ATTACK_EXPLOSIVE, 1, 100.0f, 1, 0.0f, 8192.0f, 200.0f, 1.0f, SIM_DMG_BLAST, "holywars_rocket"},
     SIM_NO_FIRE},
    {SIM_GAME_HOLYWARS, 20, "weapon_railgun", 4, 0, "slugs", nullptr, -1, 5, 0.0f, 0, "models/w_railgun.mdl",
     {SIM_ATTACK_BULLETS, 1, 70.0f, 1, 0.0f, 8192.0f, 0.0f, 1.0f, SIM_DMG_ENERGYBEAM, nullptr}, SIM_NO_FIRE},
};
// The count follows the array, so a new row needs no change here. The division has to stand in
// this file, after the initialiser, because an extern declaration without a length gives sizeof
// nothing to measure. The other counts below work the same way.
const int sim_game_weapon_count = sizeof(sim_game_weapons) / sizeof(sim_game_weapons[0]);
#undef SIM_FL_GUN

#undef SIM_NO_FIRE
#undef SIM_MELEE

// Each row is a game, the ammunition's index in that game, its name and the most of it a player
// may carry. Indices start at 1 in each game, except that gearbox continues at 13 after valve's 1
// to 12, since both sets play there together and must not overlap. Weapons and pickups refer to
// these rows by name, compared letter for letter, so "Hand Grenade" needs its capitals and its
// space. Weapons naming the same kind share an index: weapon_9mmhandgun and weapon_9mmAR both lead
// to valve's "9mm", index 1.
const SimGameAmmo sim_game_ammo[] = {
    {SIM_GAME_VALVE, 1, "9mm", 250},      {SIM_GAME_VALVE, 2, "357", 36},  {SIM_GAME_VALVE, 3, "ARgrenades", 10},
    {SIM_GAME_VALVE, 4, "buckshot", 125}, {SIM_GAME_VALVE, 5, "bolts", 50}, {SIM_GAME_VALVE, 6, "rockets", 5},
    {SIM_GAME_VALVE, 7, "uranium", 100},  {SIM_GAME_VALVE, 8, "Hornets", 8}, {SIM_GAME_VALVE, 9, "Hand Grenade", 10},
    {SIM_GAME_VALVE, 10, "Trip Mine", 5}, {SIM_GAME_VALVE, 11, "Snarks", 15}, {SIM_GAME_VALVE, 12, "Satchel Charge", 5},
    {SIM_GAME_TFC, 1, "shells", 200},     {SIM_GAME_TFC, 2, "nails", 200}, {SIM_GAME_TFC, 3, "cells", 200},
    {SIM_GAME_TFC, 4, "rockets", 50},
    {SIM_GAME_DMC, 1, "shells", 100},     {SIM_GAME_DMC, 2, "nails", 200}, {SIM_GAME_DMC, 3, "rockets", 100},
    {SIM_GAME_DMC, 4, "cells", 100},
    {SIM_GAME_GEARBOX, 13, "556", 200},   {SIM_GAME_GEARBOX, 14, "762", 15}, {SIM_GAME_GEARBOX, 15, "spores", 20},
    {SIM_GAME_GEARBOX, 16, "Shocks", 10},
    {SIM_GAME_VELMORA, 1, "9mm", 150},    {SIM_GAME_VELMORA, 2, "556", 120}, {SIM_GAME_VELMORA, 3, "57mm", 200},
    {SIM_GAME_VELMORA, 4, "762", 30},     {SIM_GAME_VELMORA, 5, "energy", 100}, {SIM_GAME_VELMORA, 6, "rockets", 5},
    {SIM_GAME_VELMORA, 7, "lances", 15},  {SIM_GAME_VELMORA, 8, "grubbins", 10},
    {SIM_GAME_VELMORA, 9, "Hand Grenade", 10}, {SIM_GAME_VELMORA, 10, "gacves", 10},
    {SIM_GAME_FRONTLINE, 1, "9mm", 150},  {SIM_GAME_FRONTLINE, 2, "45acp", 120}, {SIM_GAME_FRONTLINE, 3, "buckshot", 40},
    {SIM_GAME_FRONTLINE, 4, "556", 300},  {SIM_GAME_FRONTLINE, 5, "762", 30},
    {SIM_GAME_HOLYWARS, 1, "shells", 50}, {SIM_GAME_HOLYWARS, 2, "bullets", 200}, {SIM_GAME_HOLYWARS, 3, "slugs", 25},
    {SIM_GAME_HOLYWARS, 4, "rockets", 25},
};
const int sim_game_ammo_count = sizeof(sim_game_ammo) / sizeof(sim_game_ammo[0]);

// Weapons and ammunition come back after 20 seconds, health and armour after 30.
const SimGameItem sim_game_items[] = {
    {"weapon_crowbar", SIM_ITEM_WEAPON, "weapon_crowbar", nullptr, 0, "models/w_crowbar.mdl", 20.0f},
    {"weapon_9mmhandgun", SIM_ITEM_WEAPON, "weapon_9mmhandgun", nullptr, 0, "models/w_9mmhandgun.mdl", 20.0f},
    {"weapon_glock", SIM_ITEM_WEAPON, "weapon_9mmhandgun", nullptr, 0, "models/w_9mmhandgun.mdl", 20.0f},
    {"weapon_357", SIM_ITEM_WEAPON, "weapon_357", nullptr, 0, "models/w_357.mdl", 20.0f},
    {"weapon_python", SIM_ITEM_WEAPON, "weapon_357", nullptr, 0, "models/w_357.mdl", 20.0f},
    {"weapon_9mmAR", SIM_ITEM_WEAPON, "weapon_9mmAR", nullptr, 0, "models/w_9mmAR.mdl", 20.0f},
    {"weapon_mp5", SIM_ITEM_WEAPON, "weapon_9mmAR", nullptr, 0, "models/w_9mmAR.mdl", 20.0f},
    {"weapon_shotgun", SIM_ITEM_WEAPON, "weapon_shotgun", nullptr, 0, "models/w_shotgun.mdl", 20.0f},
    {"weapon_crossbow", SIM_ITEM_WEAPON, "weapon_crossbow", nullptr, 0, "models/w_crossbow.mdl", 20.0f},
    {"weapon_rpg", SIM_ITEM_WEAPON, "weapon_rpg", nullptr, 0, "models/w_rpg.mdl", 20.0f},
    {"weapon_gauss", SIM_ITEM_WEAPON, "weapon_gauss", nullptr, 0, "models/w_gauss.mdl", 20.0f},
    {"weapon_egon", SIM_ITEM_WEAPON, "weapon_egon", nullptr, 0, "models/w_egon.mdl", 20.0f},
    {"weapon_hornetgun", SIM_ITEM_WEAPON, "weapon_hornetgun", nullptr, 0, "models/w_hgun.mdl", 20.0f},
    {"weapon_handgrenade", SIM_ITEM_WEAPON, "weapon_handgrenade", nullptr, 0, "models/w_grenade.mdl", 20.0f},
    {"weapon_tripmine", SIM_ITEM_WEAPON, "weapon_tripmine", nullptr, 0, "models/v_tripmine.mdl", 20.0f},
    {"weapon_satchel", SIM_ITEM_WEAPON, "weapon_satchel", nullptr, 0, "models/w_satchel.mdl", 20.0f},
    {"weapon_snark", SIM_ITEM_WEAPON, "weapon_snark", nullptr, 0, "models/w_sqknest.mdl", 20.0f},
    {"ammo_9mmclip", SIM_ITEM_AMMO, nullptr, "9mm", 17, "models/w_9mmclip.mdl", 20.0f},
    {"ammo_glockclip", SIM_ITEM_AMMO, nullptr, "9mm", 17, "models/w_9mmclip.mdl", 20.0f},
    {"ammo_9mmAR", SIM_ITEM_AMMO, nullptr, "9mm", 50, "models/w_9mmARclip.mdl", 20.0f},
    {"ammo_mp5clip", SIM_ITEM_AMMO, nullptr, "9mm", 50, "models/w_9mmARclip.mdl", 20.0f},
    {"ammo_9mmbox", SIM_ITEM_AMMO, nullptr, "9mm", 200, "models/w_chainammo.mdl", 20.0f},
    {"ammo_ARgrenades", SIM_ITEM_AMMO, nullptr, "ARgrenades", 2, "models/w_ARgrenade.mdl", 20.0f},
    {"ammo_mp5grenades", SIM_ITEM_AMMO, nullptr, "ARgrenades", 2, "models/w_ARgrenade.mdl", 20.0f},
    {"ammo_buckshot", SIM_ITEM_AMMO, nullptr, "buckshot", 12, "models/w_shotbox.mdl", 20.0f},
    {"ammo_357", SIM_ITEM_AMMO, nullptr, "357", 6, "models/w_357ammobox.mdl", 20.0f},
    {"ammo_crossbow", SIM_ITEM_AMMO, nullptr, "bolts", 5, "models/w_crossbow_clip.mdl", 20.0f},
    {"ammo_rpgclip", SIM_ITEM_AMMO, nullptr, "rockets", 2, "models/w_rpgammo.mdl", 20.0f},
    // gearbox pickups.
    {"weapon_pipewrench", SIM_ITEM_WEAPON, "weapon_pipewrench", nullptr, 0, "models/w_pipe_wrench.mdl", 20.0f},
    {"weapon_knife", SIM_ITEM_WEAPON, "weapon_knife", nullptr, 0, "models/w_knife.mdl", 20.0f},
    {"weapon_eagle", SIM_ITEM_WEAPON, "weapon_eagle", nullptr, 0, "models/w_desert_eagle.mdl", 20.0f},
    {"weapon_sniperrifle", SIM_ITEM_WEAPON, "weapon_sniperrifle", nullptr, 0, "models/w_m40a1.mdl", 20.0f},
    {"weapon_displacer", SIM_ITEM_WEAPON, "weapon_displacer", nullptr, 0, "models/w_displacer.mdl", 20.0f},
    {"weapon_shockrifle", SIM_ITEM_WEAPON, "weapon_shockrifle", nullptr, 0, "models/w_shock_rifle.mdl", 20.0f},
    {"weapon_sporelauncher", SIM_ITEM_WEAPON, "weapon_sporelauncher", nullptr, 0, "models/w_spore_launcher.mdl", 20.0f},
    {"ammo_556", SIM_ITEM_AMMO, nullptr, "556", 50, "models/w_saw_clip.mdl", 20.0f},
    {"ammo_762", SIM_ITEM_AMMO, nullptr, "762", 5, "models/w_m40a1clip.mdl", 20.0f},
    {"ammo_spore", SIM_ITEM_AMMO, nullptr, "spores", 1, "models/spore.mdl", 20.0f},
    // dmc pickups: the weapons bring their rounds, boxes bring these.
    {"weapon_supershotgun", SIM_ITEM_WEAPON, "weapon_doubleshotgun", nullptr, 0, "models/g_shot2.mdl", 30.0f},
    {"weapon_nailgun", SIM_ITEM_WEAPON, "weapon_nailgun", nullptr, 0, "models/g_nail.mdl", 30.0f},
    {"weapon_supernailgun", SIM_ITEM_WEAPON, "weapon_supernail", nullptr, 0, "models/g_nail2.mdl", 30.0f},
    {"weapon_grenadelauncher", SIM_ITEM_WEAPON, "weapon_grenadel", nullptr, 0, "models/g_rock.mdl", 30.0f},
    {"weapon_rocketlauncher", SIM_ITEM_WEAPON, "weapon_rocketl", nullptr, 0, "models/g_rock2.mdl", 30.0f},
    {"weapon_lightning", SIM_ITEM_WEAPON, "weapon_lightning", nullptr, 0, "models/g_light.mdl", 30.0f},
    {"item_shells", SIM_ITEM_AMMO, nullptr, "shells", 20, "models/w_shotbox.mdl", 30.0f},
    {"item_spikes", SIM_ITEM_AMMO, nullptr, "nails", 25, "models/b_nail0.mdl", 30.0f},
    {"item_rockets", SIM_ITEM_AMMO, nullptr, "rockets", 5, "models/b_rock0.mdl", 30.0f},
    {"ammo_gaussclip", SIM_ITEM_AMMO, nullptr, "uranium", 20, "models/w_gaussammo.mdl", 20.0f},
    {"ammo_egonclip", SIM_ITEM_AMMO, nullptr, "uranium", 20, "models/w_chainammo.mdl", 20.0f},
    {"item_healthkit", SIM_ITEM_HEALTH, nullptr, nullptr, 15, "models/w_medkit.mdl", 30.0f},
    {"item_battery", SIM_ITEM_ARMOR, nullptr, nullptr, 15, "models/w_battery.mdl", 30.0f},
    {"item_health", SIM_ITEM_HEALTH, nullptr, nullptr, 25, "models/w_medkit.mdl", 30.0f},
    {"item_armor1", SIM_ITEM_ARMOR, nullptr, nullptr, 100, "models/g_armor.mdl", 30.0f},
    // velmora pickups: the weapons, each with its rounds.
    {"weapon_m92s", SIM_ITEM_WEAPON, "weapon_m92s", nullptr, 0, "models/w_m92s.mdl", 20.0f},
    {"weapon_mp5sd1", SIM_ITEM_WEAPON, "weapon_mp5sd1", nullptr, 0, "models/w_mp5sd1.mdl", 20.0f},
    {"weapon_m16", SIM_ITEM_WEAPON, "weapon_m16", nullptr, 0, "models/w_m16.mdl", 20.0f},
    {"weapon_p90", SIM_ITEM_WEAPON, "weapon_p90", nullptr, 0, "models/w_p90.mdl", 20.0f},
    {"weapon_psg1", SIM_ITEM_WEAPON, "weapon_psg1", nullptr, 0, "models/w_psg1.mdl", 20.0f},
    {"weapon_pell", SIM_ITEM_WEAPON, "weapon_pell", nullptr, 0, "models/w_pell.mdl", 20.0f},
    {"weapon_pellarc", SIM_ITEM_WEAPON, "weapon_pellarc", nullptr, 0, "models/w_pellarc.mdl", 20.0f},
    {"weapon_ter", SIM_ITEM_WEAPON, "weapon_ter", nullptr, 0, "models/w_ter.mdl", 20.0f},
    {"weapon_lance", SIM_ITEM_WEAPON, "weapon_lance", nullptr, 0, "models/w_lance.mdl", 20.0f},
    {"weapon_grubbin", SIM_ITEM_WEAPON, "weapon_grubbin", nullptr, 0, "models/w_grubbin.mdl", 20.0f},
    {"weapon_grenade", SIM_ITEM_WEAPON, "weapon_grenade", nullptr, 0, "models/w_grenade.mdl", 20.0f},
    {"weapon_gacves", SIM_ITEM_WEAPON, "weapon_gacves", nullptr, 0, "models/w_gacves.mdl", 20.0f},
    // tfc: cells for the engineer's buildings and the pyro's flames.
    {"item_cells", SIM_ITEM_AMMO, nullptr, "cells", 100, "models/w_battery.mdl", 20.0f},
    // holywars pickups; its rocket launcher shares dmc's class name, the
    // look-up takes the row whose weapon the game plays.
    {"weapon_jackhammer", SIM_ITEM_WEAPON, "weapon_jackhammer", nullptr, 0, "models/w_jackhammer.mdl", 20.0f},
    {"weapon_doubleshotgun", SIM_ITEM_WEAPON, "weapon_doubleshotgun", nullptr, 0, "models/w_doubleshotgun.mdl", 20.0f},
    {"weapon_machinegun", SIM_ITEM_WEAPON, "weapon_machinegun", nullptr, 0, "models/w_machinegun.mdl", 20.0f},
    {"weapon_rocketlauncher", SIM_ITEM_WEAPON, "weapon_rocketlauncher", nullptr, 0, "models/w_rocketlauncher.mdl",
     20.0f},
    {"weapon_railgun", SIM_ITEM_WEAPON, "weapon_railgun", nullptr, 0, "models/w_railgun.mdl", 20.0f},
    {"ammo_doubleshotgun", SIM_ITEM_AMMO, nullptr, "shells", 10, "models/w_shotbox.mdl", 20.0f},
    {"ammo_machinegun", SIM_ITEM_AMMO, nullptr, "bullets", 50, "models/w_chainammo.mdl", 20.0f},
    {"ammo_railgun", SIM_ITEM_AMMO, nullptr, "slugs", 5, "models/w_railgunammo.mdl", 20.0f},
    {"ammo_rocketlauncher", SIM_ITEM_AMMO, nullptr, "rockets", 5, "models/w_rpgammo.mdl", 20.0f},
    {"item_armor", SIM_ITEM_ARMOR, nullptr, nullptr, 50, "models/w_armor.mdl", 30.0f},
};
const int sim_game_item_count = sizeof(sim_game_items) / sizeof(sim_game_items[0]);

// The tfc hand grenades: what is thrown, and its blast.
enum SimGameGrenadeRow {
    // Lies outside the table on purpose: the civilian, the sniper's second grenade and randompc
    // use it, each with a grenade count of 0. It has to be tested before it is used as a position,
    // because row -1 would be read from before the array.
    SIM_GREN_NONE = -1,
    // From here each value is the position of its row in sim_game_grenades, so the enumerators and
    // the rows must keep the same order. SIM_GREN_MIRV, for example, counts up to 3, and row 3 is
    // tf_weapon_mirvgrenade.
    SIM_GREN_NORMAL = 0,
    SIM_GREN_CONCUSSION,
    SIM_GREN_NAIL,
    SIM_GREN_MIRV,
    SIM_GREN_NAPALM,
    SIM_GREN_GAS,
    // The last position, 6, which matches the seven rows below. A new kind goes after this one,
    // with its row at the end of the table; put in the middle of one list alone, it would give
    // later classes the wrong grenade without any compile error.
    SIM_GREN_EMP,
};
// The player classes further down choose these rows by position through SimGameGrenadeRow, not by
// name. Changing the order here changes what a class throws: with the first two rows swapped, the
// scout's SIM_GREN_NORMAL would pick the concussion grenade.
const SimGameGrenade sim_game_grenades[] = {
    {"tf_weapon_normalgrenade", 100.0f, 180.0f, "normalgrenade"},
    {"tf_weapon_concussiongrenade", 10.0f, 150.0f, "concussiongrenade"},
    {"tf_weapon_nailgrenade", 80.0f, 200.0f, "nailgrenade"},
    {"tf_weapon_mirvgrenade", 120.0f, 220.0f, "mirvgrenade"},
    {"tf_weapon_napalmgrenade", 60.0f, 160.0f, "napalmgrenade"},
    {"tf_weapon_gasgrenade", 30.0f, 160.0f, "gasgrenade"},
    {"tf_weapon_empgrenade", 60.0f, 200.0f, "empgrenade"},
};
// Seven at present. A valid position is 0 up to this count less one, which leaves out
// SIM_GREN_NONE as well as anything past the EMP row.
const int sim_game_grenade_count = sizeof(sim_game_grenades) / sizeof(sim_game_grenades[0]);

// Ammunition order: shells, nails, cells, rockets. Every class spawns with
// its full armour, which is also the most it can wear; the engineer with all
// the cells he can carry, enough for a sentry gun and then some.
const SimGamePlayerClass sim_game_classes[] = {
    {0, "civilian", 50.0f, 0.0f, 240.0f, {5, 0}, {0, 0, 0, 0}, {0, 0}, {SIM_GREN_NONE, SIM_GREN_NONE}},
    {1, "scout", 75.0f, 50.0f, 400.0f, {5, 8, 10, 0}, {25, 100, 0, 0}, {4, 3}, {SIM_GREN_NORMAL, SIM_GREN_CONCUSSION}},
    {2, "sniper", 90.0f, 50.0f, 300.0f, {5, 10, 7, 6, 0}, {60, 50, 0, 0}, {4, 0}, {SIM_GREN_NORMAL, SIM_GREN_NONE}},
    {3, "soldier", 100.0f, 200.0f, 240.0f, {5, 8, 9, 14, 0}, {50, 0, 0, 10}, {4, 2}, {SIM_GREN_NORMAL, SIM_GREN_NAIL}},
    {4, "demoman", 90.0f, 120.0f, 280.0f, {5, 8, 12, 0}, {30, 0, 0, 20}, {4, 2}, {SIM_GREN_NORMAL, SIM_GREN_MIRV}},
    {5, "medic", 90.0f, 100.0f, 320.0f, {3, 8, 9, 11, 0}, {50, 50, 0, 0}, {4, 3}, {SIM_GREN_NORMAL, SIM_GREN_CONCUSSION}},
    {6, "hwguy", 100.0f, 300.0f, 230.0f, {5, 8, 9, 17, 0}, {200, 0, 0, 0}, {4, 2}, {SIM_GREN_NORMAL, SIM_GREN_MIRV}},
    {7, "pyro", 100.0f, 150.0f, 300.0f, {5, 8, 15, 13, 0}, {20, 0, 120, 5}, {4, 2}, {SIM_GREN_NORMAL, SIM_GREN_NAPALM}},
    {8, "spy", 90.0f, 100.0f, 300.0f, {23, 20, 10, 9, 0}, {40, 50, 0, 0}, {4, 2}, {SIM_GREN_NORMAL, SIM_GREN_GAS}},
    {9, "engineer", 80.0f, 50.0f, 300.0f, {4, 9, 21, 0}, {20, 50, 200, 0}, {4, 2}, {SIM_GREN_NORMAL, SIM_GREN_EMP}},
    // Chooses one of the classes 1..9 at each spawn.
    {10, "randompc", 0.0f, 0.0f, 0.0f, {0}, {0, 0, 0, 0}, {0, 0}, {SIM_GREN_NONE, SIM_GREN_NONE}},
};
// Eleven rows, which include civilian (0) and randompc (10), so the count is not the number of
// classes a random choice may draw from; that range is 1 to 9. Each weapon list holds tfc weapon
// ids and ends in 0, an id that no weapon row uses. The soldier's {5, 8, 9, 14, 0} is the axe, the
// shotgun, the super shotgun and the rocket launcher. The ids mean these weapons only while the
// game is tfc.
const int sim_game_class_count = sizeof(sim_game_classes) / sizeof(sim_game_classes[0]);

// The number beside each name is the message's length in bytes, with -1 for a length that varies,
// as the engine expects when a user message is registered. A fixed length has to equal what is
// written between the message's begin and end, so a field added to CurWeapon also changes its 3.
// The bound is SIM_MSG_COUNT, not the number of rows: one row too many fails to compile, but one
// too few compiles and leaves a null name with length 0 at the end.
const SimGameMessageName sim_game_messages[SIM_MSG_COUNT] = {
    {"WeaponList", -1}, {"CurWeapon", 3}, {"AmmoX", 2},     {"AmmoPickup", 2}, {"WeapPickup", 1}, {"Damage", 12},
    {"DeathMsg", -1},   {"ScreenFade", 10}, {"SayText", -1}, {"TextMsg", -1},   {"VGUIMenu", 1},
    {"SecAmmoVal", 2},  {"WarmUp", 1},      {"WinMessage", -1}, {"HideWeapon", 1}, {"Halo", 1},     {"GameMode", 1},
    {"HudText", -1},
};

// Pickup classes are found in sim_game_items; these are the others.
const SimGameClassKind sim_game_class_kinds[] = {
    {"worldspawn", SIM_KIND_WORLD},
    {"player", SIM_KIND_PLAYER},
    {"info_player_deathmatch", SIM_KIND_SPAWN},
    {"info_player_start", SIM_KIND_SPAWN},
    {"info_player_teamspawn", SIM_KIND_SPAWN},
    {"item_tfgoal", SIM_KIND_FLAG},
    {"info_tfgoal", SIM_KIND_TFGOAL},
    {"i_t_g", SIM_KIND_TFGOAL},
    {"info_tfdetect", SIM_KIND_TFDETECT},
    {"info_ctfdetect", SIM_KIND_CTFDETECT},
    {"info_ctfspawn", SIM_KIND_SPAWN},
    {"item_ctfflag", SIM_KIND_FLAG},
    {"info_player_vessik", SIM_KIND_SPAWN},
    {"info_player_haldar", SIM_KIND_SPAWN},
    {"capture_point", SIM_KIND_CAPTURE},
    {"info_player_attacker", SIM_KIND_SPAWN},
    {"info_player_defender", SIM_KIND_SPAWN},
    {"func_wall", SIM_KIND_BRUSH},
    {"func_wall_toggle", SIM_KIND_BRUSH},
    {"func_breakable", SIM_KIND_BRUSH},
    {"func_door", SIM_KIND_BRUSH},
    {"func_plat", SIM_KIND_BRUSH},
    {"func_button", SIM_KIND_BRUSH},
    {"func_illusionary", SIM_KIND_VOLUME},
    {"func_ladder", SIM_KIND_VOLUME},
    {"trigger_jumppad", SIM_KIND_VOLUME},
    {"func_water", SIM_KIND_VOLUME},
    {"trigger_hurt", SIM_KIND_HURT},
    {"func_healthcharger", SIM_KIND_CHARGER},
    {"func_recharge", SIM_KIND_CHARGER},
    {"building_sentrygun", SIM_KIND_BUILDING},
    {"building_dispenser", SIM_KIND_BUILDING},
    {"tf_weapon_genericprimedgrenade", SIM_KIND_TFC_GRENADE},
    {"grenade", SIM_KIND_GRENADE},
    {"monster_snark", SIM_KIND_SNARK},
    {"monster_tripmine", SIM_KIND_TRIPMINE},
    {"monster_satchel", SIM_KIND_SATCHEL},
};
// Not all exported classes have a row: func_vehicle, halo and item_rune1, for instance, are in
// neither this table nor the pickups and end as SIM_KIND_OTHER. The reverse holds too, as
// building_sentrygun, building_dispenser and tf_weapon_genericprimedgrenade have a kind here
// without standing in SIM_GAME_CLASSES.
const int sim_game_class_kind_count = sizeof(sim_game_class_kinds) / sizeof(sim_game_class_kinds[0]);

// Weapon names, which mean something only through a look-up in the current game. Both are valve
// rows, so SimGameWeaponByName finds them in valve and in gearbox and answers null in the other
// games.
const char *const sim_game_valve_loadout[] = {"weapon_crowbar", "weapon_9mmhandgun"};
const int sim_game_valve_loadout_count = sizeof(sim_game_valve_loadout) / sizeof(sim_game_valve_loadout[0]);

// weapon_shotgun is also a valve name. While the game is dmc it finds the dmc row with id 2, which
// shoots "shells" and has no clip; in valve the same word finds id 7 with a clip of 8.
const char *const sim_game_dmc_loadout[] = {"weapon_axe", "weapon_shotgun"};
const int sim_game_dmc_loadout_count = sizeof(sim_game_dmc_loadout) / sizeof(sim_game_dmc_loadout[0]);

// The filter behind the weapon and ammunition look-ups below: it tells whether a row of the given
// game counts in the game now being played. It reads the global sim_game_mode at each call, so the
// mode has to be set before any look-up is made, and an id or index obtained under one mode must
// not be carried into another.
bool SimGameRowPlays(int mode)
{
    // The relation goes one way. In gearbox, valve rows count as well as gearbox rows, while in
    // valve a gearbox row is refused. The other games see only their own rows.
    return mode == sim_game_mode || (sim_game_mode == SIM_GAME_GEARBOX && mode == SIM_GAME_VALVE);
}

// Finds a weapon of the current game by its id. Id 17 shows why the game matters: it is weapon_m4
// in frontline, tf_weapon_ac in tfc, weapon_eagle in gearbox, weapon_psg1 in velmora and
// weapon_machinegun in holywars. The answer points into the constant table, so it stays valid
// while the module is loaded and must not be freed.
const SimGameWeapon *SimGameWeaponById(int id)
{
    for (int i = 0; i < sim_game_weapon_count; i++) {
        // Both tests are needed: by id alone, dmc's weapon 2 would come out as valve's
        // weapon_9mmhandgun, whose row stands earlier.
        if (SimGameRowPlays(sim_game_weapons[i].mode) && sim_game_weapons[i].id == id)
            return &sim_game_weapons[i];
    }
    // Reached for an id the current game does not have, among them 0, which ends the class weapon
    // lists, and valve's unused 5. Callers have to check for null before they read the row.
    return nullptr;
}

// Finds a weapon of the current game by its exact name, upper and lower case included.
// SimGameClientCommand passes it the first word a client sent, so any text may arrive and null is
// an ordinary answer that leads to "Unknown command". The pickup table uses it as well, to see
// whether the weapon of a row is played. Map class names that are only other names for a weapon
// are not known here: weapon_glock is a pickup class, and the weapon it gives is
// weapon_9mmhandgun.
const SimGameWeapon *SimGameWeaponByName(const char *name)
{
    // Pickup rows for ammunition, health and armour carry a null weapon name, and strcmp must not
    // be given null.
    if (!name)
        return nullptr;
    for (int i = 0; i < sim_game_weapon_count; i++) {
        if (SimGameRowPlays(sim_game_weapons[i].mode) && std::strcmp(sim_game_weapons[i].name, name) == 0)
            return &sim_game_weapons[i];
    }
    return nullptr;
}

// Turns an ammunition name into its index in the current game. The same name moves between games:
// "rockets" is 6 in valve and velmora, 4 in tfc and holywars and 3 in dmc. In gearbox "556" gives
// 13 and "9mm" gives 1, the latter from the valve rows. Indices begin at 1, so 0 is not a possible
// answer, and -1 stands for no such ammunition.
int SimGameAmmoIndex(const char *name)
{
    // Null is normal input here, because melee weapons name no ammunition and most rows have no
    // second kind. The -1 has to be caught before it is used as a position in an array of
    // ammunition counts.
    if (!name)
        return -1;
    for (int i = 0; i < sim_game_ammo_count; i++) {
        if (SimGameRowPlays(sim_game_ammo[i].mode) && std::strcmp(sim_game_ammo[i].name, name) == 0)
            return sim_game_ammo[i].index;
    }
    return -1;
}

// The most a player may carry of the ammunition with this index, the counterpart of
// SimGameAmmoIndex. Since indices restart in each game, index 1 gives 250 in valve and gearbox,
// 200 in tfc, 150 in velmora and frontline, 100 in dmc and 50 in holywars.
int SimGameAmmoMax(int index)
{
    for (int i = 0; i < sim_game_ammo_count; i++) {
        if (SimGameRowPlays(sim_game_ammo[i].mode) && sim_game_ammo[i].index == index)
            return sim_game_ammo[i].max;
    }
    // An unknown index gives -1, and so does the -1 that SimGameAmmoIndex returns for a missing
    // name, so the two calls can be chained. The result is a sign of absence and not a limit:
    // cutting a count down to it would make the count negative.
    return -1;
}

// A class two games share is the row whose weapon the game plays; failing
// that, the first row of the class.
int SimGameItemByClass(const char *classname)
{
    // Keeps the first row of the class whose weapon the current game does not play, as the answer
    // if no better row follows. It stays -1 while no such row has been seen.
    int first = -1;
    // The null test sits in the loop condition, so a null class name runs no pass at all and falls
    // through to -1.
    for (int i = 0; classname && i < sim_game_item_count; i++) {
        const SimGameItem &item = sim_game_items[i];
        if (std::strcmp(item.classname, classname) != 0)
            continue;
        // Ammunition, health and armour rows are taken at once, whatever the game; only a weapon
        // row has to prove that its weapon is played. With weapon_rocketlauncher in holywars, the
        // dmc row comes first, but its weapon_rocketl is unknown there, so the search goes on to
        // the later row, whose weapon_rocketlauncher is found. In dmc the first row already
        // passes.
        if (item.kind != SIM_ITEM_WEAPON || SimGameWeaponByName(item.weapon))
            return i;
        // Keeps the earliest candidate and lets later ones pass. In valve neither
        // weapon_rocketlauncher row has a playable weapon, so the dmc row, being first, is the
        // answer.
        if (first < 0)
            first = i;
    }
    // A row number from here does not promise a usable weapon, since the fallback names one the
    // current game lacks. A caller still has to look the weapon up and be ready for null. Only -1
    // means that the class is no pickup at all.
    return first;
}

// Decides what an exported class makes of its entity, asking the pickup table first and then the
// list of other kinds. A class present in both would count as a pickup, so a name belongs in one
// of them only. Held and placed forms are told apart by name: weapon_satchel is an item,
// monster_satchel is SIM_KIND_SATCHEL.
int SimGameKindOfClass(const char *classname)
{
    // The comparison has to include 0, the row of weapon_crowbar. Because of the fallback row, a
    // weapon pickup keeps this kind even in a game without that weapon, such as weapon_gauss in
    // tfc.
    if (SimGameItemByClass(classname) >= 0)
        return SIM_KIND_ITEM;
    for (int i = 0; classname && i < sim_game_class_kind_count; i++) {
        if (std::strcmp(sim_game_class_kinds[i].classname, classname) == 0)
            return sim_game_class_kinds[i].kind;
    }
    // Also the answer for a null class name, which passes both searches without a match, so the
    // caller gets a kind in every case and no error value.
    return SIM_KIND_OTHER;
}

// Finds a tfc class by the word a client sends to choose it, such as "scout" or "hwguy". Unlike
// the weapon look-ups, it does not check the game; SimGameTeamCommand does that before calling. It
// is also asked before "jointeam", "changeteam" and "changeclass" are compared, so a class given
// one of those words would hide the command. An empty word matches no row and gives null.
const SimGamePlayerClass *SimGameClassByCommand(const char *command)
{
    for (int i = 0; command && i < sim_game_class_count; i++) {
        if (std::strcmp(sim_game_classes[i].command, command) == 0)
            return &sim_game_classes[i];
    }
    return nullptr;
}

// Finds a class by the number that SimGameChooseClass stores in pclass. For randompc that number
// is 10, and its row holds no health, speed or weapons, so one of the classes 1 to 9 has to be
// drawn before the values are used for a life.
const SimGamePlayerClass *SimGameClassByNumber(int number)
{
    for (int i = 0; i < sim_game_class_count; i++) {
        // Compares the number in the row instead of using it as a position. The two agree today,
        // with 0 to 10 in order, but the look-up stays right if rows are moved, and a number
        // outside the table ends in null instead of a read past the array.
        if (sim_game_classes[i].number == number)
            return &sim_game_classes[i];
    }
    return nullptr;
}
