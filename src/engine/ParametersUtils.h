#pragma once
// The show's parameter order: the order in which the main window presents the channel types of
// the selected fixtures as faders. It is a show setting (root attribute "parameterOrder", comma
// text) with a default computed from the channel-type table; its length is that of the default
// and never changes afterwards, so a stored order of another length is not taken.
//
// User-interface thread only.

#include <QString>
#include <cstdint>
#include <vector>

// Channel type numbers in presentation order. A stored order is taken as it comes: it may repeat
// or omit types, or hold numbers that are no type (its readers skip those).
extern std::vector<int32_t> aParametersOrder;

// The coarse channel types of one category in the order of their Sequence 1, 2, 3, ...; the first
// number that no coarse type of the category has ends the list.
std::vector<int32_t> CategoryChannelTypes(int category);
// The default from GlobalChannelDefinition: the categories dimmer .. control in turn, each one's
// coarse types in their Sequence 1, 2, 3, ... (the first missing position ends the category).
std::vector<int32_t> DefaultParameterOrder();
void SetDefaultParameterOrder();
// The numbers in decimal, joined by "," without blanks.
QString GetParameterOrder();
// Takes the comma text only when its item count equals the order's length. Items are read as
// integers up to the first one that is not a number; the entries after it keep their values.
void LoadParameterOrder(const QString &s);

class TDevice;

// The one check of an absolute output channel for the parameter faders: the channel when it lies
// in 1..24,576, else 0 (nothing is read or written there).
int32_t CheckedOutputChannel(int64_t channel);
// The absolute channel of the fixture's channel of that type (StartChannel + ChannelType[type]
// - 1), checked as above; 0 when the type is no type or the fixture does not have it.
int32_t DeviceParameterChannel(const TDevice &device, int type);
