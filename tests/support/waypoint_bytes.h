// Waypoint files written byte by byte, for tests that feed the loader or
// the waypoint tool files of their own making.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

// A waypoint file under construction, in the file's own byte order.
struct WaypointBytes {
    std::string bytes;

    WaypointBytes &I32(int32_t v)
    {
        uint32_t u = static_cast<uint32_t>(v);
        for (int k = 0; k < 4; k++)
            bytes.push_back(static_cast<char>(u >> (8 * k)));
        return *this;
    }
    WaypointBytes &I16(int16_t v)
    {
        uint16_t u = static_cast<uint16_t>(v);
        bytes.push_back(static_cast<char>(u));
        bytes.push_back(static_cast<char>(u >> 8));
        return *this;
    }
    WaypointBytes &F32(float f)
    {
        uint32_t u;
        std::memcpy(&u, &f, 4);
        return I32(static_cast<int32_t>(u));
    }
    WaypointBytes &Text(const char *text, size_t size)
    {
        std::string field(size, '\0');
        std::memcpy(&field[0], text, std::min(size, std::strlen(text)));
        bytes += field;
        return *this;
    }
    // The 52-byte header.
    WaypointBytes &Header(int32_t count, const char *map = "testmap", int32_t version = 4,
                          const char *filetype = "RUX_bot")
    {
        return Text(filetype, 8).I32(version).I32(0).I32(count).Text(map, 32);
    }
    WaypointBytes &Record(uint32_t flags, float x, float y, float z)
    {
        return I32(static_cast<int32_t>(flags)).F32(x).F32(y).F32(z);
    }
    WaypointBytes &Paths(std::vector<int16_t> targets)
    {
        I16(static_cast<int16_t>(targets.size()));
        for (int16_t t : targets)
            I16(t);
        return *this;
    }
};
