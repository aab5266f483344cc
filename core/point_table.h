#pragma once
// The measured points and the fit's work storage, with fixed capacities.
//
// There is no separate x array: x of point i lives in column 2 of the design
// matrix, and every fit with two or more coefficients rounds it to double.
// Matrices are stored column by column so the fit walks memory in order.
// Indices follow the program's numbering: points 1..1000, columns 1..21.

#include <cstdint>

namespace zorvell {

constexpr int kMaxPoints = 1000;
constexpr int kMinPoints = 2;
constexpr int kMaxCoefs = 21;  // degree 20

struct PointTable {
    // DesignMatrix[c - 1][r - 1] is column c of row r.
    long double DesignMatrix[kMaxCoefs][kMaxPoints];
    long double ActualY[kMaxPoints];
    long double Coef[kMaxCoefs];  // Coef[i - 1] multiplies x^(i-1)
    long double ProjectedY[kMaxCoefs];
    long double OrthoBasis[kMaxCoefs][kMaxPoints];
    long double UpperFactor[kMaxCoefs][kMaxCoefs];  // UpperFactor[i - 1][k - 1], i <= k
    long double WorkColumn[kMaxPoints];
    std::int32_t ParamCount = 0;
    std::int32_t CoefCount = 1;

    // Point i, counted from 1.
    long double X(int i) const { return DesignMatrix[1][i - 1]; }
    long double Y(int i) const { return ActualY[i - 1]; }
    void SetX(int i, long double x) { DesignMatrix[1][i - 1] = x; }
    void SetY(int i, long double y) { ActualY[i - 1] = y; }

    // The built-in sample: 8 points, degree 5.
    void LoadDefaultData();
    // Data steps of the row commands and of New. They keep the counts within
    // 2..1000: an append or insert at 1000 points and a remove at 2 points
    // change nothing and return false.
    bool Append();
    bool Insert(int t);  // a zero point takes place t, 1 <= t <= ParamCount
    bool Remove(int t);  // 1 <= t <= ParamCount
    void Reset();  // two zero points; every later point zero too
};

}  // namespace zorvell
