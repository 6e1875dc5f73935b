// Call records shared by the stand-in engine and the stand-in game module.
// Every entry of their function tables appends one record (which entry, the
// argument values as passed, what it answered) to its side's log, so a test
// can put the two ends of a call that crossed the plug-in side by side.
// Entries without behaviour of their own answer a value derived from their
// index, different on each side, so a test also sees whose answer came back.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/sim_profile.h"
#include "util/engine.h"

// What one argument or answer was.
enum SimValueKind { SIM_VALUE_NONE, SIM_VALUE_INT, SIM_VALUE_FLOAT, SIM_VALUE_POINTER, SIM_VALUE_VECTOR };

// One argument or answer: integers and enumerations as integers, floats as
// floats, pointers (texts and functions included) as addresses, vectors
// passed by value as their three components.
struct SimValue {
    SimValueKind kind = SIM_VALUE_NONE;
    int64_t number = 0;
    double real = 0.0;
    uintptr_t address = 0;
    float vector[3] = {0.0f, 0.0f, 0.0f};
};

// One call of a table entry.
struct SimCall {
    int entry = -1;               // index in its table, or one of a side's own call ids
    std::vector<SimValue> args;   // in parameter order
    SimValue result;              // SIM_VALUE_NONE for entries without an answer
    std::string format;           // variadic entries: the format text as passed
    std::string text;             // variadic entries: the formatted text
};

// One side's calls, in the order they began.
typedef std::vector<SimCall> SimCallLog;

// Same kind and same value (floats compare exactly: they are passed, not computed).
inline bool operator==(const SimValue &a, const SimValue &b)
{
    if (a.kind != b.kind)
        return false;
    switch (a.kind) {
    case SIM_VALUE_INT:
        return a.number == b.number;
    case SIM_VALUE_FLOAT:
        return a.real == b.real;
    case SIM_VALUE_POINTER:
        return a.address == b.address;
    case SIM_VALUE_VECTOR:
        return a.vector[0] == b.vector[0] && a.vector[1] == b.vector[1] && a.vector[2] == b.vector[2];
    default:
        return true;
    }
}

// The opposite of ==.
inline bool operator!=(const SimValue &a, const SimValue &b) { return !(a == b); }

// Readable form for test failure messages.
inline std::string SimValueText(const SimValue &value)
{
    char text[96];
    switch (value.kind) {
    case SIM_VALUE_INT:
        std::snprintf(text, sizeof(text), "int %lld", static_cast<long long>(value.number));
        break;
    case SIM_VALUE_FLOAT:
        std::snprintf(text, sizeof(text), "float %g", value.real);
        break;
    case SIM_VALUE_POINTER:
        std::snprintf(text, sizeof(text), "pointer %#llx", static_cast<unsigned long long>(value.address));
        break;
    case SIM_VALUE_VECTOR:
        std::snprintf(text, sizeof(text), "vector (%g %g %g)", value.vector[0], value.vector[1], value.vector[2]);
        break;
    default:
        std::snprintf(text, sizeof(text), "none");
        break;
    }
    return text;
}

// The record form of an argument or answer of any table type.
template <typename T>
SimValue SimValueOf(const T &value)
{
    SimValue out;
    if constexpr (std::is_same_v<T, Vector>) {
        out.kind = SIM_VALUE_VECTOR;
        out.vector[0] = value.x;
        out.vector[1] = value.y;
        out.vector[2] = value.z;
    } else if constexpr (std::is_floating_point_v<T>) {
        out.kind = SIM_VALUE_FLOAT;
        out.real = static_cast<double>(value);
    } else if constexpr (std::is_integral_v<T> || std::is_enum_v<T>) {
        out.kind = SIM_VALUE_INT;
        out.number = static_cast<int64_t>(value);
    } else if constexpr (std::is_pointer_v<T>) {
        out.kind = SIM_VALUE_POINTER;
        out.address = reinterpret_cast<uintptr_t>(value);
    } else {
        static_assert(std::is_pointer_v<T>, "no record form for this argument type");
    }
    return out;
}

// Derived answers: each side owns a pool. Numbers answer base + index; texts
// answer "<label> answer <slot>"; other pointers answer a zeroed block of
// their own per slot, large enough for any engine record. The slot is the
// index modulo the pool's size.
constexpr int SIM_ANSWER_ENTRIES = 160;
constexpr int SIM_ANSWER_BLOCK = 1024;
constexpr int SIM_ANSWER_TEXT_AT = 896;

// One side's derived answers.
struct SimAnswerPool {
    int number_base;
    alignas(16) unsigned char blocks[SIM_ANSWER_ENTRIES][SIM_ANSWER_BLOCK];
};

// Clears the pool and writes its entry texts.
inline void SimAnswerPoolReset(SimAnswerPool *pool, int number_base, const char *label)
{
    pool->number_base = number_base;
    for (int i = 0; i < SIM_ANSWER_ENTRIES; i++) {
        std::fill(pool->blocks[i], pool->blocks[i] + SIM_ANSWER_BLOCK, 0);
        std::snprintf(reinterpret_cast<char *>(pool->blocks[i] + SIM_ANSWER_TEXT_AT),
                      SIM_ANSWER_BLOCK - SIM_ANSWER_TEXT_AT, "%s answer %d", label, i);
    }
}

// The answer of type R that entry `index` gives from a pool.
template <typename R>
R SimDerivedAnswer(SimAnswerPool *pool, int index)
{
    int slot = index >= 0 ? index % SIM_ANSWER_ENTRIES : 0;
    if constexpr (std::is_void_v<R>) {
        return;
    } else if constexpr (std::is_same_v<R, char>) {
        return static_cast<char>('a' + slot % 26);
    } else if constexpr (std::is_floating_point_v<R>) {
        return static_cast<R>(pool->number_base + index + 0.25);
    } else if constexpr (std::is_integral_v<R> || std::is_enum_v<R>) {
        return static_cast<R>(pool->number_base + index);
    } else if constexpr (std::is_same_v<std::remove_cv_t<std::remove_pointer_t<R>>, char>) {
        return reinterpret_cast<R>(pool->blocks[slot] + SIM_ANSWER_TEXT_AT);
    } else {
        static_assert(std::is_pointer_v<R>, "no derived answer for this type");
        return reinterpret_cast<R>(pool->blocks[slot]);
    }
}

// True for a table member whose function takes C variable arguments; those
// entries are written out by hand.
template <typename M>
struct SimIsVariadic : std::false_type {};
template <typename Table, typename R, typename... A>
struct SimIsVariadic<R (*Table::*)(A..., ...)> : std::true_type {};

// Whether calls are appended to a log; a long run turns its engine's off.
template <SimCallLog *Log>
inline bool sim_log_on = true;

// The timing of a side's calls, when a run is profiled (with its log off).
template <SimCallLog *Log>
inline SimProfile *sim_profile_of = nullptr;

// The recorder of entry Entry of a table: appends the call to Log, runs the
// same entry of the implementation table Impl and records its answer. The
// record is appended before the call runs, so nested calls log in the order
// they started.
template <typename Table, Table *Impl, SimCallLog *Log, int Entry, auto Member>
struct SimRecorder;

template <typename Table, Table *Impl, SimCallLog *Log, int Entry, typename R, typename... A,
          R (*Table::*Member)(A...)>
struct SimRecorder<Table, Impl, Log, Entry, Member> {
    static R Call(A... args)
    {
        if (!sim_log_on<Log>) {
            SimProfiledCall timed(sim_profile_of<Log>, Entry);
            return (Impl->*Member)(args...);
        }
        size_t at = Log->size();
        SimCall call;
        call.entry = Entry;
        call.args = {SimValueOf(args)...};
        Log->push_back(call);
        if constexpr (std::is_void_v<R>) {
            (Impl->*Member)(args...);
        } else {
            R result = (Impl->*Member)(args...);
            (*Log)[at].result = SimValueOf(result);
            return result;
        }
    }
};

// The default implementation of entry Entry: its derived answer from Pool.
template <SimAnswerPool *Pool, int Entry, auto Member>
struct SimDerived;

template <SimAnswerPool *Pool, int Entry, typename Table, typename R, typename... A, R (*Table::*Member)(A...)>
struct SimDerived<Pool, Entry, Member> {
    static R Call(A...) { return SimDerivedAnswer<R>(Pool, Entry); }
};

// Puts the recorder of one entry into table, and its derived answer into impl
// (where behaviour of its own may replace it later). Variadic entries are
// left alone.
template <typename Table, Table *Impl, SimCallLog *Log, SimAnswerPool *Pool, int Entry, auto Member>
void SimFillEntry(Table *table)
{
    if constexpr (!SimIsVariadic<decltype(Member)>::value) {
        table->*Member = &SimRecorder<Table, Impl, Log, Entry, Member>::Call;
        Impl->*Member = &SimDerived<Pool, Entry, Member>::Call;
    }
}

// Copies a possibly null text for a record.
inline std::string SimText(const char *text) { return text ? std::string(text) : std::string(); }
