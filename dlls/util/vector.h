// Vector value types shared by the whole library and by the engine's records.
#pragma once

#include <cmath>

// Three floats. The copy constructor is user-provided on purpose: the engine
// and the game modules are built with a vector type that has one, so a vector
// passed by value crosses the game-function table as a pointer to a copy.
// Declaring ours the same way keeps those entries binary-compatible.
struct Vector {
    float x, y, z;

    Vector() : x(0.0f), y(0.0f), z(0.0f) {}
    Vector(float ax, float ay, float az) : x(ax), y(ay), z(az) {}
    Vector(const Vector &v) : x(v.x), y(v.y), z(v.z) {}
    explicit Vector(const float v[3]) : x(v[0]), y(v[1]), z(v[2]) {}
    Vector &operator=(const Vector &v) {
        x = v.x;
        y = v.y;
        z = v.z;
        return *this;
    }

    Vector operator+(const Vector &v) const { return Vector(x + v.x, y + v.y, z + v.z); }
    Vector operator-(const Vector &v) const { return Vector(x - v.x, y - v.y, z - v.z); }
    Vector operator-() const { return Vector(-x, -y, -z); }
    Vector operator*(float f) const { return Vector(x * f, y * f, z * f); }
    Vector operator/(float f) const { return Vector(x / f, y / f, z / f); }
    bool operator==(const Vector &v) const { return x == v.x && y == v.y && z == v.z; }
    bool operator!=(const Vector &v) const { return !(*this == v); }

    // Length in world units.
    float Length() const { return std::sqrt(x * x + y * y + z * z); }
    // Length in the horizontal plane (x and y only).
    float Length2D() const { return std::sqrt(x * x + y * y); }

    // Pointer to the three components, for engine calls that take float[3].
    operator float *() { return &x; }
    operator const float *() const { return &x; }
};

inline Vector operator*(float f, const Vector &v) { return v * f; }

// Two floats, for horizontal directions.
struct Vector2D {
    float x, y;

    Vector2D() : x(0.0f), y(0.0f) {}
    Vector2D(float ax, float ay) : x(ax), y(ay) {}

    float Length() const { return std::sqrt(x * x + y * y); }
    // Unit vector of the same direction; a zero vector stays zero.
    Vector2D Normalize() const {
        float len = Length();
        if (len == 0.0f)
            return Vector2D(0.0f, 0.0f);
        return Vector2D(x / len, y / len);
    }
};

inline float DotProduct(const Vector2D &a, const Vector2D &b) { return a.x * b.x + a.y * b.y; }

// The horizontal two-component copy of a vector.
inline Vector2D Make2D(const Vector &v) { return Vector2D(v.x, v.y); }
