// Reads the stand-in engine's level files into a SimWorld.
//
// The format, one construct per line:
//
//   solid  X1 Y1 Z1  X2 Y2 Z2                    static geometry
//   sky    X1 Y1 Z1  X2 Y2 Z2                    static geometry answering CONTENTS_SKY
//   water  X1 Y1 Z1  X2 Y2 Z2                    contents volume (also slime, lava, ladder)
//   brush  CLASS  X1 Y1 Z1  X2 Y2 Z2  [KEY VALUE]...   brush entity
//   entity CLASS  [KEY VALUE]...                 point entity
//   worldspawn    [KEY VALUE]...                 keys of the world entity
//
// Words are separated by spaces or tabs. A word holding spaces is written in
// double quotes (there are no escapes; a quoted word ends at the next
// quote). '#' outside quotes starts a comment running to the end of the line;
// blank lines are ignored, a carriage return before the line end too.
// Numbers are decimal (optional sign, digits, optional fraction and
// exponent) within +-32768. A box is two opposite corners, in any order,
// and must have volume. Class names are letters, digits and underscores.
//
// Keys of an entity are passed on as written; the "origin" and "angles" of
// a point entity must be three numbers. A key may appear once per line and
// "classname" is never a key (the construct's CLASS word gives it). Brush
// keys with a meaning to the world itself:
//   targetname             name that buttons (target) and SimWorldFire address
//   target                 func_button: the targetname it fires
//   rendermode             non-zero: glass (passed by traces that ignore glass)
//   func_door  angle       yaw of the opening direction; -1 up, -2 down (default 0)
//              lip         units left showing when open (default 0)
//              distance    travel, overriding the box's extent minus lip
//              speed       units per second (default 100)
//              wait        seconds open before closing (default 3; -1 stays open)
//   func_plat  height      rise from the box as written, its bottom position (required)
//              speed       units per second (default 150)
//              wait        seconds at the top before going down (default 3)
//   func_button wait       seconds before it can be pressed again (default 1)
// A door or lift with a targetname moves only when fired; one without opens
// when touched or used (a door) or rises when stood on (a lift).
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "world/world.h"

namespace {

struct Word {
    std::string text;
    bool quoted;
};

// The state of one reading: where it is and what went wrong.
struct Reader {
    const char *name;
    int line;
    int constructs;
    SimWorld *world;
    std::vector<std::string> *errors;
    int error_count;
};

} // namespace

static void AddError(Reader *reader, const std::string &what)
{
    reader->error_count++;
    if (reader->errors == nullptr || reader->error_count > SIM_LEVEL_MAX_ERRORS)
        return;
    reader->errors->push_back(std::string(reader->name) + " line " + std::to_string(reader->line) + ": " + what);
}

// A number as the format writes it: the whole word, finite, in range.
static bool ParseNumber(const std::string &word, float *out)
{
    const char *begin = word.c_str();
    const char *end = begin + word.size();
    bool plus = begin < end && *begin == '+';
    if (plus)
        begin++;
    if (begin == end || !((!plus && *begin == '-') || *begin == '.' || (*begin >= '0' && *begin <= '9')))
        return false;
    double value = 0.0;
    std::from_chars_result r = std::from_chars(begin, end, value, std::chars_format::general);
    if (r.ec != std::errc() || r.ptr != end || !std::isfinite(value))
        return false;
    if (value < -SIM_WORLD_LIMIT || value > SIM_WORLD_LIMIT)
        return false;
    *out = static_cast<float>(value);
    return true;
}

static bool IsClassChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

static bool ValidClassName(const std::string &name)
{
    if (name.empty() || name.size() > static_cast<size_t>(SIM_LEVEL_MAX_KEY))
        return false;
    for (char c : name) {
        if (!IsClassChar(c))
            return false;
    }
    return true;
}

// Splits a line into words; false (with the reason) when it is malformed.
static bool SplitWords(const char *text, size_t length, std::vector<Word> *words, std::string *why)
{
    size_t i = 0;
    while (i < length) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == ' ' || c == '\t') {
            i++;
            continue;
        }
        if (c == '#')
            return true;
        Word word;
        word.quoted = (c == '"');
        if (word.quoted) {
            size_t close = i + 1;
            while (close < length && text[close] != '"')
                close++;
            if (close >= length) {
                *why = "unterminated quote";
                return false;
            }
            word.text.assign(text + i + 1, close - i - 1);
            i = close + 1;
            if (i < length && text[i] != ' ' && text[i] != '\t' && text[i] != '#') {
                *why = "text straight after a closing quote";
                return false;
            }
        } else {
            size_t stop = i;
            while (stop < length && text[stop] != ' ' && text[stop] != '\t' && text[stop] != '#') {
                if (text[stop] == '"') {
                    *why = "quote inside a word";
                    return false;
                }
                stop++;
            }
            word.text.assign(text + i, stop - i);
            i = stop;
        }
        for (char ch : word.text) {
            unsigned char u = static_cast<unsigned char>(ch);
            if (u < 32 || u == 127) {
                *why = "control character in the line";
                return false;
            }
        }
        words->push_back(word);
    }
    return true;
}

// Six numbers from words[at] on, as a box with ordered corners.
static bool ReadBox(Reader *reader, const std::vector<Word> &words, size_t at, SimBox *box)
{
    const std::string &what = words[0].text;
    if (words.size() < at + 6) {
        AddError(reader, "'" + what + "' needs 6 numbers (two corners), found " + std::to_string(words.size() - at));
        return false;
    }
    float v[6];
    for (int k = 0; k < 6; k++) {
        if (words[at + k].quoted || !ParseNumber(words[at + k].text, &v[k])) {
            AddError(reader, "'" + words[at + k].text + "' is not a number within +-32768");
            return false;
        }
    }
    box->mins = Vector(std::fmin(v[0], v[3]), std::fmin(v[1], v[4]), std::fmin(v[2], v[5]));
    box->maxs = Vector(std::fmax(v[0], v[3]), std::fmax(v[1], v[4]), std::fmax(v[2], v[5]));
    if (box->mins.x == box->maxs.x || box->mins.y == box->maxs.y || box->mins.z == box->maxs.z) {
        AddError(reader, "the box of '" + what + "' has no volume");
        return false;
    }
    return true;
}

// Key-value pairs from words[at] on.
static bool ReadKeys(Reader *reader, const std::vector<Word> &words, size_t at, std::vector<SimKeyValue> *keys)
{
    if ((words.size() - at) % 2 != 0) {
        AddError(reader, "key '" + words.back().text + "' has no value");
        return false;
    }
    if ((words.size() - at) / 2 > static_cast<size_t>(SIM_LEVEL_MAX_KEYS)) {
        AddError(reader, "more than " + std::to_string(SIM_LEVEL_MAX_KEYS) + " keys");
        return false;
    }
    for (size_t k = at; k + 1 < words.size(); k += 2) {
        const std::string &key = words[k].text;
        const std::string &value = words[k + 1].text;
        if (key.empty() || key.size() > static_cast<size_t>(SIM_LEVEL_MAX_KEY)) {
            AddError(reader, "a key must have 1 to " + std::to_string(SIM_LEVEL_MAX_KEY) + " characters");
            return false;
        }
        if (value.size() > static_cast<size_t>(SIM_LEVEL_MAX_VALUE)) {
            AddError(reader, "the value of '" + key + "' is longer than " + std::to_string(SIM_LEVEL_MAX_VALUE));
            return false;
        }
        if (key == "classname") {
            AddError(reader, "'classname' is not a key: the word after the construct names the class");
            return false;
        }
        if (SimKeyFind(*keys, key.c_str()) != nullptr) {
            AddError(reader, "key '" + key + "' given twice");
            return false;
        }
        keys->push_back(SimKeyValue{key, value});
    }
    return true;
}

// A numeric key of a brush: absent leaves *out, malformed is an error.
static bool BrushNumber(Reader *reader, const SimBrush &brush, const char *key, float *out)
{
    const char *text = SimKeyFind(brush.keys, key);
    if (text == nullptr)
        return true;
    if (!ParseNumber(text, out)) {
        AddError(reader, std::string("'") + key + "' of " + brush.classname + " must be a number, not '" + text + "'");
        return false;
    }
    return true;
}

// Unit direction of a door's "angle" key: a yaw, or -1 up and -2 down.
static Vector DoorDirection(float angle)
{
    if (angle == -1.0f)
        return Vector(0.0f, 0.0f, 1.0f);
    if (angle == -2.0f)
        return Vector(0.0f, 0.0f, -1.0f);
    double rad = static_cast<double>(angle) * (3.14159265358979323846 / 180.0);
    double x = std::cos(rad);
    double y = std::sin(rad);
    // Exact axes for the usual right angles.
    if (std::fabs(x) < 1e-6)
        x = 0.0;
    if (std::fabs(y) < 1e-6)
        y = 0.0;
    return Vector(static_cast<float>(x), static_cast<float>(y), 0.0f);
}

static bool SetupDoor(Reader *reader, SimBrush *brush)
{
    float angle = 0.0f, lip = 0.0f, distance = 0.0f, speed = 100.0f, wait = 3.0f;
    if (!BrushNumber(reader, *brush, "angle", &angle) || !BrushNumber(reader, *brush, "lip", &lip) ||
        !BrushNumber(reader, *brush, "distance", &distance) || !BrushNumber(reader, *brush, "speed", &speed) ||
        !BrushNumber(reader, *brush, "wait", &wait))
        return false;
    Vector dir = DoorDirection(angle);
    Vector size = brush->rest.maxs - brush->rest.mins;
    if (distance <= 0.0f)
        distance = std::fabs(dir.x * size.x) + std::fabs(dir.y * size.y) + std::fabs(dir.z * size.z) - lip;
    if (distance <= 0.0f) {
        AddError(reader, "func_door has nowhere to move (its lip is as large as the door)");
        return false;
    }
    if (speed <= 0.0f) {
        AddError(reader, "the speed of func_door must be positive");
        return false;
    }
    brush->mover.dir = dir;
    brush->mover.distance = distance;
    brush->mover.speed = speed;
    brush->mover.wait = wait;
    return true;
}

static bool SetupPlat(Reader *reader, SimBrush *brush)
{
    float height = 0.0f, speed = 150.0f, wait = 3.0f;
    if (!BrushNumber(reader, *brush, "height", &height) || !BrushNumber(reader, *brush, "speed", &speed) ||
        !BrushNumber(reader, *brush, "wait", &wait))
        return false;
    if (height <= 0.0f) {
        AddError(reader, "func_plat needs a positive 'height' (its rise)");
        return false;
    }
    if (speed <= 0.0f) {
        AddError(reader, "the speed of func_plat must be positive");
        return false;
    }
    brush->mover.dir = Vector(0.0f, 0.0f, 1.0f);
    brush->mover.distance = height;
    brush->mover.speed = speed;
    brush->mover.wait = wait < 0.0f ? 0.0f : wait;
    return true;
}

static bool SetupButton(Reader *reader, SimBrush *brush)
{
    float wait = 1.0f;
    if (!BrushNumber(reader, *brush, "wait", &wait))
        return false;
    brush->mover.wait = wait < 0.0f ? 0.0f : wait;
    return true;
}

// Class behaviour and the keys that matter to the world.
static bool SetupBrush(Reader *reader, SimBrush *brush)
{
    const SimBrushClass *cls = SimBrushClassFind(brush->classname.c_str());
    brush->solid = cls == nullptr || cls->solid;
    brush->contents = cls == nullptr ? CONTENTS_SOLID : cls->contents;
    brush->usable = cls != nullptr && cls->usable;
    brush->mover = SimMover{};
    brush->mover.kind = cls == nullptr ? SIM_MOVER_NONE : cls->mover;
    if (const char *name = SimKeyFind(brush->keys, "targetname"))
        brush->targetname = name;
    if (const char *target = SimKeyFind(brush->keys, "target"))
        brush->target = target;
    float rendermode = 0.0f;
    if (!BrushNumber(reader, *brush, "rendermode", &rendermode))
        return false;
    brush->glass = rendermode != 0.0f;
    // A door that someone fires is not opened by walking into it.
    if (brush->mover.kind == SIM_MOVER_DOOR && !brush->targetname.empty())
        brush->usable = false;
    switch (brush->mover.kind) {
    case SIM_MOVER_DOOR:
        return SetupDoor(reader, brush);
    case SIM_MOVER_PLAT:
        return SetupPlat(reader, brush);
    case SIM_MOVER_BUTTON:
        return SetupButton(reader, brush);
    default:
        return true;
    }
}

static bool CountConstruct(Reader *reader)
{
    if (reader->constructs >= SIM_LEVEL_MAX_CONSTRUCTS) {
        AddError(reader, "more than " + std::to_string(SIM_LEVEL_MAX_CONSTRUCTS) + " constructs");
        return false;
    }
    reader->constructs++;
    return true;
}

// A solid or a volume: a box of two corners and its contents.
template <typename T>
static void ReadBoxConstruct(Reader *reader, const std::vector<Word> &words, int contents, std::vector<T> *into)
{
    T construct{};
    if (!ReadBox(reader, words, 1, &construct.box))
        return;
    if (words.size() > 7) {
        AddError(reader, "'" + words[0].text + "' takes only two corners");
        return;
    }
    if (!CountConstruct(reader))
        return;
    construct.contents = contents;
    construct.line = reader->line;
    into->push_back(construct);
}

static void ReadSolid(Reader *reader, const std::vector<Word> &words, int contents)
{
    ReadBoxConstruct(reader, words, contents, &reader->world->solids);
}

static void ReadVolume(Reader *reader, const std::vector<Word> &words, int contents)
{
    ReadBoxConstruct(reader, words, contents, &reader->world->volumes);
}

// The class word after "brush" or "entity".
static bool ReadClass(Reader *reader, const std::vector<Word> &words, std::string *classname)
{
    if (words.size() < 2) {
        AddError(reader, "'" + words[0].text + "' needs a class name");
        return false;
    }
    if (!ValidClassName(words[1].text)) {
        AddError(reader, "'" + words[1].text + "' is not a class name (letters, digits, '_', at most " +
                             std::to_string(SIM_LEVEL_MAX_KEY) + ")");
        return false;
    }
    *classname = words[1].text;
    return true;
}

static void ReadBrush(Reader *reader, const std::vector<Word> &words)
{
    SimBrush brush{};
    if (!ReadClass(reader, words, &brush.classname))
        return;
    if (!ReadBox(reader, words, 2, &brush.rest) || !ReadKeys(reader, words, 8, &brush.keys))
        return;
    brush.line = reader->line;
    brush.entity = -1;
    if (!SetupBrush(reader, &brush) || !CountConstruct(reader))
        return;
    reader->world->brushes.push_back(brush);
}

static void ReadEntity(Reader *reader, const std::vector<Word> &words)
{
    SimPointEntity point{};
    if (!ReadClass(reader, words, &point.classname) || !ReadKeys(reader, words, 2, &point.keys))
        return;
    static const char *const vector_keys[] = {"origin", "angles"};
    for (const char *key : vector_keys) {
        const char *value = SimKeyFind(point.keys, key);
        Vector unused;
        if (value != nullptr && !SimParseVector(value, &unused)) {
            AddError(reader, std::string("'") + key + "' must be three numbers, not '" + value + "'");
            return;
        }
    }
    if (!CountConstruct(reader))
        return;
    point.line = reader->line;
    reader->world->points.push_back(point);
}

static void ReadWorldspawn(Reader *reader, const std::vector<Word> &words)
{
    std::vector<SimKeyValue> keys = reader->world->world_keys;
    if (!ReadKeys(reader, words, 1, &keys))
        return;
    if (keys.size() > static_cast<size_t>(SIM_LEVEL_MAX_KEYS)) {
        AddError(reader, "more than " + std::to_string(SIM_LEVEL_MAX_KEYS) + " worldspawn keys");
        return;
    }
    reader->world->world_keys = keys;
}

static void ReadLine(Reader *reader, const char *text, size_t length)
{
    std::vector<Word> words;
    std::string why;
    if (!SplitWords(text, length, &words, &why)) {
        AddError(reader, why);
        return;
    }
    if (words.empty())
        return;
    const std::string &what = words[0].text;
    if (words[0].quoted)
        AddError(reader, "a construct starts with a bare word, not a quoted one");
    else if (what == "solid")
        ReadSolid(reader, words, CONTENTS_SOLID);
    else if (what == "sky")
        ReadSolid(reader, words, CONTENTS_SKY);
    else if (what == "water")
        ReadVolume(reader, words, CONTENTS_WATER);
    else if (what == "slime")
        ReadVolume(reader, words, CONTENTS_SLIME);
    else if (what == "lava")
        ReadVolume(reader, words, CONTENTS_LAVA);
    else if (what == "ladder")
        ReadVolume(reader, words, CONTENTS_LADDER);
    else if (what == "brush")
        ReadBrush(reader, words);
    else if (what == "entity")
        ReadEntity(reader, words);
    else if (what == "worldspawn")
        ReadWorldspawn(reader, words);
    else
        AddError(reader, "unknown construct '" + what +
                             "' (expected solid, sky, water, slime, lava, ladder, brush, entity or worldspawn)");
}

// Reads text into world; messages start with label.
static bool ParseLevel(const char *text, size_t length, const std::string &label, const char *name, SimWorld *world,
                       std::vector<std::string> *errors)
{
    std::string world_name = name != nullptr ? name : "";  // name may point into world
    *world = SimWorld{};
    world->name = world_name;
    Reader reader{label.c_str(), 0, 0, world, errors, 0};
    size_t start = 0;
    while (start < length && reader.error_count < SIM_LEVEL_MAX_ERRORS) {
        size_t stop = start;
        while (stop < length && text[stop] != '\n')
            stop++;
        reader.line++;
        size_t line_length = stop - start;
        if (line_length > 0 && text[start + line_length - 1] == '\r')
            line_length--;
        if (line_length > static_cast<size_t>(SIM_LEVEL_MAX_LINE))
            AddError(&reader, "line longer than " + std::to_string(SIM_LEVEL_MAX_LINE) + " bytes");
        else
            ReadLine(&reader, text + start, line_length);
        start = stop + 1;
    }
    if (reader.error_count >= SIM_LEVEL_MAX_ERRORS && start < length && errors != nullptr)
        errors->push_back(label + ": too many errors, reading stopped at line " + std::to_string(reader.line));
    return reader.error_count == 0;
}

bool SimLevelParse(const char *text, size_t length, const char *name, SimWorld *world,
                   std::vector<std::string> *errors)
{
    return ParseLevel(text, length, name != nullptr ? name : "", name, world, errors);
}

// The file name without its folder.
static std::string FileName(const char *path)
{
    std::string name = path;
    size_t slash = name.find_last_of('/');
    if (slash != std::string::npos)
        name.erase(0, slash + 1);
    return name;
}

// The file name without its folder and extension.
static std::string LevelName(const char *path)
{
    std::string name = FileName(path);
    size_t dot = name.find_last_of('.');
    if (dot != std::string::npos && dot > 0)
        name.erase(dot);
    return name;
}

bool SimLevelLoad(const char *path, SimWorld *world, std::vector<std::string> *errors)
{
    *world = SimWorld{};
    std::string name = LevelName(path);
    FILE *file = std::fopen(path, "rb");
    if (file == nullptr) {
        if (errors != nullptr)
            errors->push_back(std::string(path) + ": cannot open (" + std::strerror(errno) + ")");
        return false;
    }
    std::string bytes;
    char chunk[4096];
    size_t got = 0;
    bool too_large = false;
    while ((got = std::fread(chunk, 1, sizeof(chunk), file)) > 0) {
        if (bytes.size() + got > static_cast<size_t>(SIM_LEVEL_MAX_FILE)) {
            too_large = true;
            break;
        }
        bytes.append(chunk, got);
    }
    bool read_error = std::ferror(file) != 0;
    std::fclose(file);
    if (too_large || read_error) {
        if (errors != nullptr)
            errors->push_back(std::string(path) + (too_large ? ": larger than 4 MiB" : ": read error"));
        world->name = name;
        return false;
    }
    return ParseLevel(bytes.data(), bytes.size(), FileName(path), name.c_str(), world, errors);
}

const char *SimKeyFind(const std::vector<SimKeyValue> &keys, const char *key)
{
    for (const SimKeyValue &kv : keys) {
        if (kv.key == key)
            return kv.value.c_str();
    }
    return nullptr;
}

bool SimParseVector(const char *text, Vector *out)
{
    float v[3];
    int count = 0;
    const char *p = text;
    while (*p != '\0') {
        if (*p == ' ' || *p == '\t') {
            p++;
            continue;
        }
        const char *stop = p;
        while (*stop != '\0' && *stop != ' ' && *stop != '\t')
            stop++;
        if (count == 3 || !ParseNumber(std::string(p, static_cast<size_t>(stop - p)), &v[count]))
            return false;
        count++;
        p = stop;
    }
    if (count != 3)
        return false;
    *out = Vector(v[0], v[1], v[2]);
    return true;
}

SimBox SimBrushBox(const SimBrush &brush)
{
    return SimBox{brush.rest.mins + brush.offset, brush.rest.maxs + brush.offset};
}

static void GrowBox(SimBox *bounds, bool *any, const SimBox &box)
{
    if (!*any) {
        *bounds = box;
        *any = true;
        return;
    }
    bounds->mins = Vector(std::fmin(bounds->mins.x, box.mins.x), std::fmin(bounds->mins.y, box.mins.y),
                          std::fmin(bounds->mins.z, box.mins.z));
    bounds->maxs = Vector(std::fmax(bounds->maxs.x, box.maxs.x), std::fmax(bounds->maxs.y, box.maxs.y),
                          std::fmax(bounds->maxs.z, box.maxs.z));
}

SimBox SimWorldBounds(const SimWorld &world)
{
    SimBox bounds{};
    bool any = false;
    for (const SimSolid &solid : world.solids)
        GrowBox(&bounds, &any, solid.box);
    for (const SimVolume &volume : world.volumes)
        GrowBox(&bounds, &any, volume.box);
    for (const SimBrush &brush : world.brushes)
        GrowBox(&bounds, &any, brush.rest);
    return bounds;
}
