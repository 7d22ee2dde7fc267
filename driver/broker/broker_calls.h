#pragma once
// The driver's own copies of the hardware collections and its calls to the broker. Every call does
// nothing while the broker is not usable; the broker's results are not looked at.
#include <cstdint>

#include "broker/hardware_collections.h"

namespace brelix {

// The driver's copies, owned for its whole life, each with its entry count.
extern AiHardwareCollection AnalogInputCollection;
extern DiHardwareCollection DigitalInputCollection;
extern AoHardwareCollection AnalogOutputCollection;
extern DoHardwareCollection DigitalOutputCollection;
extern PrePostTriggerList PrePostTriggers;
extern uint32_t AnalogInputCount;
extern uint32_t DigitalInputCount;
extern uint32_t AnalogOutputCount;
extern uint32_t DigitalOutputCount;
extern uint32_t PrePostTriggerCount;

// Get (BrokerMode::Get) replaces the driver's copy and count by the broker's; put replaces the
// broker's by the driver's.
void BrokerTransmitAnalogInput(BrokerMode mode);
void BrokerTransmitDigitalInput(BrokerMode mode);
void BrokerTransmitAnalogOutput(BrokerMode mode);
void BrokerTransmitDigitalOutput(BrokerMode mode);
void BrokerTransmitPrePostTriggers(BrokerMode mode);

// The modules' ring read positions, one per collection entry.
void BrokerGetReadPositionsAI(uint32_t (&positions)[kCollectionBoards]);
void BrokerGetReadPositionsDI(uint32_t (&positions)[kCollectionBoards]);

// The single-value requests, exchanged through the request fields of the driver's analog-input
// and digital-input copies.
void BrokerExchangeAnalogInputRequest(BrokerMode mode);
void BrokerExchangeDigitalInputRequest(BrokerMode mode);

// Tells the modules whether a measurement runs and whether the driver uses any channel.
void BrokerPutRunState(uint32_t running, uint32_t channel_used);
// Tells the modules that the master/slave order changed.
void BrokerPutMasterSlaveChanged(uint32_t changed);

}  // namespace brelix
